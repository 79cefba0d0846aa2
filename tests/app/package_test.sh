#!/usr/bin/env bash
# The packages build from the build tree: a .deb that names Debian's runtime packages
# and installs under /usr, and a .tar.gz whose tree plays where it is unpacked.
#   package_test.sh <build-dir>
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/*.deb)
tgz=$(ls "$work"/*.tar.gz)

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libsdl2 libepoxy libopenal libsndfile libsqlite3 fonts-dejavu-core; do
  [[ $depends == *"$p"* ]] || { echo "the .deb does not depend on $p"; exit 1; }
done
files=$(dpkg-deb -c "$deb")
for f in ./usr/bin/inkblade ./usr/share/inkblade/resources/Scenes/Game.json ./usr/share/inkblade/resources/Vortil/buildVersion.txt \
         ./usr/share/applications/inkblade.desktop ./usr/share/icons/hicolor/256x256/apps/inkblade.png; do
  grep -q " $f\$" <<<"$files" || { echo "the .deb lacks $f"; exit 1; }
done

mkdir "$work/unpacked"
tar -xzf "$tgz" -C "$work/unpacked"
game=$(ls "$work"/unpacked/*/bin/inkblade)
cd "$work"
out=$("$game" --headless --autoplay --levels 1 --data-dir "$work/data" 2>&1) || true
grep -q '^Level 1 cleared' <<<"$out" || { echo "$out"; echo "the unpacked tarball does not play"; exit 1; }
