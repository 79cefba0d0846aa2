#!/usr/bin/env bash
# The install tree runs wherever it is moved: installs the build into a temporary prefix,
# moves the tree elsewhere and plays two levels from there, in a folder of its own.
#   install_test.sh <build-dir>
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
tree=$work/moved
for f in bin/inkblade share/inkblade/resources/Scenes/Game.json share/inkblade/resources/Vortil/buildVersion.txt \
         share/applications/inkblade.desktop share/icons/hicolor/256x256/apps/inkblade.png; do
  [ -e "$tree/$f" ] || { echo "missing from the install tree: $f"; exit 1; }
done
grep -qx 'Exec=inkblade' "$tree/share/applications/inkblade.desktop"
[ "$(head -c 8 "$tree/share/icons/hicolor/256x256/apps/inkblade.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
  { echo "the icon is no PNG"; exit 1; }

mkdir "$work/elsewhere"
cd "$work/elsewhere"
out=$("$tree/bin/inkblade" --headless --autoplay --levels 2 --data-dir data 2>&1) ||
  { echo "$out"; echo "the moved tree's program failed"; exit 1; }
echo "$out"
[ "$(printf '%s\n' "$out" | grep -c '^Level [12] cleared in ')" = 2 ] || { echo "expected two cleared levels"; exit 1; }
printf '%s\n' "$out" | tail -n1 | grep -q '^2 levels played: 2 cleared' || { echo "no summary"; exit 1; }
[ -f data/inkblade.log ] || { echo "no log in the data folder given"; exit 1; }
