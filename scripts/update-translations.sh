#!/usr/bin/env bash
# Gathers the translatable texts of the sources into translations/translation_en.ts,
# keeping the translations already there; new texts arrive marked unfinished.
#   scripts/update-translations.sh [FILE.ts]   another file to update instead (a scratch copy)
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-translations/translation_en.ts}
dirs=()
for d in app core onewire sim loggers data archive report forms cli; do
  [ -d "$d" ] && dirs+=("$d")
done
lupdate -no-obsolete -locations none -source-language ru_RU -target-language en_US \
  "${dirs[@]}" -ts "$target"
