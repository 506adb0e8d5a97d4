#!/usr/bin/env bash
# Fails when the English translation lags behind the sources: lupdate runs into
# a scratch copy of translations/translation_en.ts, and any text it would add,
# drop or leave unfinished is an error. The fix is scripts/update-translations.sh
# and a translation of what it marks.
set -euo pipefail
cd "$(dirname "$0")/.."
committed=translations/translation_en.ts
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$committed" "$scratch/translation_en.ts"
bash scripts/update-translations.sh "$scratch/translation_en.ts" >"$scratch/lupdate.log" 2>&1 \
  || { cat "$scratch/lupdate.log" >&2; exit 1; }
status=0
if ! diff -u "$committed" "$scratch/translation_en.ts" >"$scratch/changes.diff"; then
  echo "translations: the sources have texts $committed does not hold as they are:" >&2
  grep -E '^[+-] *<source>' "$scratch/changes.diff" | head -40 >&2 || true
  status=1
fi
unfinished=$(grep -c 'type="unfinished"' "$scratch/translation_en.ts" || true)
if [ "$unfinished" -gt 0 ]; then
  echo "translations: $unfinished unfinished entries:" >&2
  grep -B2 'type="unfinished"' "$scratch/translation_en.ts" | grep '<source>' | head -40 >&2 || true
  status=1
fi
[ $status -eq 0 ] && echo "translations: up to date, every entry finished"
exit $status
