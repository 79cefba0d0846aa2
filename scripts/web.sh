#!/usr/bin/env bash
# Builds the web version of the game and serves it.
#   bash scripts/web.sh                  build, then serve on http://127.0.0.1:8080/
#   bash scripts/web.sh --port 9000      another port
#   bash scripts/web.sh --host 0.0.0.0   also reachable from other devices on the network
#   bash scripts/web.sh --build-only     only build: the site is in build/web/site/
# Installs what is missing first (emscripten, the libraries built from Debian's sources).
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
host=127.0.0.1
build_only=
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=${2:?--port needs a number}; shift 2 ;;
    --host) host=${2:?--host needs an address}; shift 2 ;;
    --build-only) build_only=1; shift ;;
    -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "web.sh: --port needs a number" >&2; exit 2 ;; esac

prefix=$(bash scripts/web-deps.sh | tail -1)
export INKBLADE_WEB_PREFIX="$prefix" NODE_PATH=/usr/share/nodejs
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset web >/dev/null
cmake --build --preset web
echo "The site is in build/web/site/"
[ -n "$build_only" ] && exit 0
exec node web/serve.mjs build/web/site --port "$port" --host "$host"
