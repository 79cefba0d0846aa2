#!/usr/bin/env bash
# Installs what is missing, checks the format of the changed lines and the layers' include
# rules, builds the debug build with sanitizers and warnings as errors and runs every test
# through CTest, then builds with Clang (warnings are errors) with the fuzz targets, runs
# every test again and gives each fuzz target a short smoke run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Both builds from scratch take about 7 GB (sanitized debug executables are large); say so
# before a full disk turns into a linker error half-way.
free_kb=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "${free_kb:-0}" -lt $((8 * 1024 * 1024)) ]; then
  echo "warning: $((free_kb / 1024 / 1024)) GB free here; building both test builds from scratch needs about 7 GB" >&2
fi
bash scripts/format-check.sh
python3 scripts/layer-check.py
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
if command -v clang++ >/dev/null; then
  echo "Building and testing with Clang (warnings are errors)..."
  cmake --preset clang -DINKBLADE_FUZZ=ON >/dev/null
  mkdir -p build/clang
  if ! cmake --build --preset clang >build/clang/build.log 2>&1; then
    grep -E "error|warning" build/clang/build.log | head -40
    echo "Clang build failed (full log: build/clang/build.log)"
    exit 1
  fi
  ctest --preset clang
  echo "Fuzz smoke runs..."
  bash scripts/fuzz.sh --smoke build/clang
fi
