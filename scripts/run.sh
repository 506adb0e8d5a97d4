#!/usr/bin/env bash
# Installs the packages, builds the program and starts it, on the simulated
# demo line when no port is chosen yet (no adapter needed). Arguments are
# passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh
# The optimised build, as installed; the tests use the Debug one in build/.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j"$(nproc)" --target zelkor

# The demo line unless a port is already chosen (ZELKOR_PORT, or the menu
# "Параметры" > "Адаптер", which keeps its choice in ~/Zelkor/port.txt).
port_file="$HOME/Zelkor/port.txt"
if [ -z "${ZELKOR_PORT-}" ] && [ ! -s "$port_file" ]; then
  mkdir -p "$(dirname "$port_file")"
  echo "sim:demo" > "$port_file"
fi
cd build-release/bin
exec ./zelkor "$@"
