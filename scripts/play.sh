#!/usr/bin/env bash
# Installs what is missing, builds the release build and plays: in a window when a
# display is there; without one the game itself plays a headless self-playing run in a
# temporary data folder and says so. Arguments go to the game (see --help); relative
# paths in them are taken from where you ran this script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(
  cd "$root"
  bash scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release
)
exec "$root/build/release/app/inkblade" "$@"
