#!/usr/bin/env bash
# Installs what is missing, builds the debug build with sanitizers and warnings as
# errors, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
