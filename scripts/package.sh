#!/usr/bin/env bash
# Installs what is missing, builds the release build and makes the packages of it:
# build/packages/inkblade_<version>_<arch>.deb and inkblade-<version>-Linux.tar.gz.
#   sudo apt install ./build/packages/inkblade_*.deb     then: inkblade
#   tar -xzf build/packages/inkblade-*.tar.gz            then: inkblade-*/bin/inkblade
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
cpack --config build/release/CPackConfig.cmake -B build/packages
rm -rf build/packages/_CPack_Packages
ls -l build/packages/*.deb build/packages/*.tar.gz
