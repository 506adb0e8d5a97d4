#!/usr/bin/env bash
# Builds the optimised program in build-release/ and packs it as
# build-release/package/zelkor_<version>_<arch>.deb; prints the file's path.
# Its dependencies are computed from the binaries (dpkg-shlibdeps).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-release

bash scripts/setup-debian.sh >&2
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$build_dir" -j"$(nproc)" >&2
rm -f "$build_dir"/package/zelkor_*.deb
(cd "$build_dir" && cpack -G DEB >&2)
ls "$build_dir"/package/zelkor_*.deb
