#!/usr/bin/env bash
# Installs the packages, builds everything and runs every test with ctest.
#   scripts/test.sh          debug build in build/
#   scripts/test.sh --asan   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   scripts/test.sh --release  optimised build in build-release/ (what run.sh and the package use),
#                              then the end-to-end journeys through the accessibility bus (tests/e2e/)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
build_type=Debug
cmake_args=()
for arg in "$@"; do
  case "$arg" in
    --asan) build_dir=build-asan; cmake_args+=(-DZELKOR_SANITIZE=ON) ;;
    --release) build_dir=build-release; build_type=Release ;;
    *) echo "usage: scripts/test.sh [--asan|--release]" >&2; exit 2 ;;
  esac
done

bash scripts/setup-debian.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${cmake_args[@]}"
cmake --build "$build_dir" -j"$(nproc)"

# Widgets tests need no display.
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"

# The optimised program as a person uses it, from outside, on a private X
# server and accessibility bus; pictures of a failed step in build-release/e2e/.
if [ "$build_type" = Release ]; then
  bash tests/e2e/run.sh "$build_dir" "$build_dir/e2e"
fi
