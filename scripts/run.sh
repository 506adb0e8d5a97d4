#!/usr/bin/env bash
# Installs the packages, builds the program and starts it on the simulated
# demo line (no adapter needed). Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh
# The optimised build, as installed; the tests use the Debug one in build/.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j"$(nproc)" --target zelkor

# The program finds its translation relative to the working folder.
cd build-release/bin
export ZELKOR_PORT="${ZELKOR_PORT-sim:demo}"
exec ./zelkor "$@"
