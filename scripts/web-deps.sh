#!/usr/bin/env bash
# Installs the web build's tools where missing (Debian's emscripten, chromium for the
# browser tests, node's modules) and builds the libraries the web version links — SDL2,
# Bullet and SQLite — from Debian's own source packages with emscripten.
#
# The builds are kept outside the clone, under the user's cache folder, one folder per
# package version and build flags, so later builds (and CI on the same machine) reuse them.
# Prints the install prefix holding all three on its last line.
set -euo pipefail

packages=(emscripten node-acorn chromium tcl dpkg-dev cmake ninja-build make)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
apt_updated=
apt_update() {
  [ -n "$apt_updated" ] || "${as_root[@]}" apt-get update -qq >&2
  apt_updated=1
}
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  apt_update
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# Debian's emscripten finds its JavaScript optimizer's modules only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
node_bin=$(command -v node)

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/inkblade-web"
mkdir -p "$cache_root/src"
emcc_version=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')  # sed reads it all: no broken pipe

# The source package's version that apt would fetch (the binary package's version).
source_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || apt-cache policy "$1" | awk '/Candidate/ {print $2}'; }

# Makes the deb-src entry matching the machine's own Debian entry, once.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/inkblade-src.sources
  [ -f "$list" ] && return
  local main=/etc/apt/sources.list.d/debian.sources
  if [ -f "$main" ]; then
    sed -e 's/^Types: deb$/Types: deb-src/' "$main" | "${as_root[@]}" tee "$list" >/dev/null
  else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${as_root[@]}" tee /etc/apt/sources.list.d/inkblade-src.list >/dev/null
    "${as_root[@]}" touch "$list"
  fi
  apt_updated=
}

# fetch PACKAGE VERSION: unpacks Debian's source of PACKAGE into the cache; prints its folder.
fetch() {
  local pkg=$1 version=$2 dir="$cache_root/src/$1-$2"
  if [ ! -f "$dir/.unpacked" ]; then
    ensure_deb_src
    apt_update
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq --download-only "$pkg=$version" >&2 &&
      dpkg-source -x --skip-patches ./*.dsc tree >&2 2>/dev/null ||
      dpkg-source -x ./*.dsc tree >&2)
    touch "$dir/.unpacked"
  fi
  echo "$dir/tree"
}

common_flags="-Os"
emulator="$node_bin;--no-experimental-fetch"
# key NAME VERSION FLAGS...: the cache folder of one build.
key() { echo "$cache_root/$1-$2-emcc$emcc_version-$(echo "${@:3}" | sha1sum | cut -c1-10)"; }

cmake_build() {  # cmake_build SOURCE PREFIX CMAKE-ARGS...
  local src=$1 prefix=$2
  shift 2
  rm -rf "$prefix.build"
  emcmake cmake -S "$src" -B "$prefix.build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_C_FLAGS="$common_flags" -DCMAKE_CXX_FLAGS="$common_flags" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >&2
  cmake --build "$prefix.build" >&2
  cmake --install "$prefix.build" >&2
  rm -rf "$prefix.build"
}

prefix_all="$cache_root/prefix-$(echo "$emcc_version $common_flags" | sha1sum | cut -c1-10)"

# SDL2: static, no tests, no threads (the web build runs on the page's main thread).
sdl_version=$(source_version libsdl2-dev)
sdl_flags="-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF"
sdl_prefix=$(key sdl2 "$sdl_version" "$common_flags" "$sdl_flags")
if [ ! -f "$sdl_prefix/.done" ]; then
  echo "Building SDL2 $sdl_version for the web..." >&2
  src=$(fetch libsdl2 "$sdl_version")
  # shellcheck disable=SC2086
  cmake_build "$src" "$sdl_prefix" $sdl_flags
  touch "$sdl_prefix/.done"
fi

# Bullet: the three libraries the engine links, nothing else.
bullet_version=$(source_version libbullet-dev)
bullet_flags="-DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF
 -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF
 -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
 -DUSE_DOUBLE_PRECISION=OFF"
bullet_prefix=$(key bullet "$bullet_version" "$common_flags" "$bullet_flags")
if [ ! -f "$bullet_prefix/.done" ]; then
  echo "Building Bullet $bullet_version for the web..." >&2
  src=$(fetch bullet "$bullet_version")
  # shellcheck disable=SC2086
  cmake_build "$src" "$bullet_prefix" $bullet_flags
  touch "$bullet_prefix/.done"
fi

# SQLite: the source package has no amalgamation; make it on the host, compile it here.
# One page, one connection: exclusive locking keeps the write-ahead log's index in memory,
# since the browser's file system has no shared memory to map.
sqlite_version=$(source_version libsqlite3-dev)
sqlite_flags="-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
 -DSQLITE_DEFAULT_LOCKING_MODE=1"
sqlite_prefix=$(key sqlite "$sqlite_version" "$common_flags" "$sqlite_flags")
if [ ! -f "$sqlite_prefix/.done" ]; then
  echo "Building SQLite $sqlite_version for the web..." >&2
  src=$(fetch sqlite3 "$sqlite_version")
  work="$sqlite_prefix.build"
  rm -rf "$work" && mkdir -p "$work" "$sqlite_prefix/lib" "$sqlite_prefix/include"
  (cd "$work" && "$src/configure" --disable-tcl >/dev/null && make -s sqlite3.c >&2)
  # shellcheck disable=SC2086
  emcc $common_flags $sqlite_flags -c "$work/sqlite3.c" -o "$work/sqlite3.o"
  emar rcs "$sqlite_prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite3.h" "$src/src/sqlite3ext.h" "$sqlite_prefix/include/" 2>/dev/null ||
    cp "$work/sqlite3.h" "$sqlite_prefix/include/"
  rm -rf "$work"
  touch "$sqlite_prefix/.done"
fi

# One prefix with all three, for CMake's search.
mkdir -p "$prefix_all"
for p in "$sdl_prefix" "$bullet_prefix" "$sqlite_prefix"; do
  cp -a "$p/." "$prefix_all/"
done
rm -f "$prefix_all/.done"
echo "$prefix_all"
