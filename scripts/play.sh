#!/usr/bin/env bash
# Installs what is missing, builds the release build and plays: in a window when a
# display is there, otherwise a headless run that plays itself. Extra arguments go
# to the game (see: build/release/app/inkblade --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
game=build/release/app/inkblade
if [ $# -gt 0 ]; then
  exec "$game" "$@"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game"
else
  echo "No display found: playing a headless self-playing run."
  exec "$game" --headless --autoplay --levels 3
fi
