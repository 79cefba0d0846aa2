#!/usr/bin/env bash
# Installs what is missing, builds the debug build with sanitizers and warnings as
# errors, runs every test through CTest, then checks that Clang builds it without a
# warning too — with the fuzz targets, which then get a short smoke run each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
if command -v clang++ >/dev/null; then
  echo "Checking the build with Clang (warnings are errors)..."
  CC=clang CXX=clang++ cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DINKBLADE_WERROR=ON -DINKBLADE_BENCH=OFF -DINKBLADE_FUZZ=ON >/dev/null
  if ! cmake --build build/clang >build/clang/build.log 2>&1; then
    grep -E "error|warning" build/clang/build.log | head -40
    echo "Clang build failed (full log: build/clang/build.log)"
    exit 1
  fi
  echo "Clang build clean."
  echo "Fuzz smoke runs..."
  bash scripts/fuzz.sh --smoke build/clang
fi
