#!/usr/bin/env bash
# Installs the packages, builds the program and starts it on the simulated
# demo line (no adapter needed). Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build -j"$(nproc)" --target zelkor

# The program finds its translation relative to the working folder.
cd build/bin
export ZELKOR_PORT="${ZELKOR_PORT-sim:demo}"
exec ./zelkor "$@"
