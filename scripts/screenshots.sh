#!/usr/bin/env bash
# Renders every window and page to OUTDIR/<lang>-<page>.png, in Russian and
# English, offscreen on simulated lines at a fixed time.
#   scripts/screenshots.sh OUTDIR [AREA]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: scripts/screenshots.sh OUTDIR [AREA]" >&2; exit 2; }
cd "$(dirname "$0")/.."
out=$(realpath -m "$1")
area=${2:-}
build_dir=${ZELKOR_BUILD_DIR:-build}

bash scripts/setup-debian.sh
[ -f "$build_dir/CMakeCache.txt" ] || cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build_dir" -j"$(nproc)" --target zelkor-screenshots

# A home of its own for each language: the pictures must depend neither on
# the user's settings nor on what the other language's run stored.
homes=$(mktemp -d)
trap 'rm -rf "$homes"' EXIT
mkdir -p "$out"
for lang in ru en; do
  home="$homes/$lang"
  mkdir -m 700 -p "$home"
  HOME="$home" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$home" \
    "$build_dir/bin/zelkor-screenshots" --lang "$lang" --out "$out" ${area:+--only "$area"}
done
