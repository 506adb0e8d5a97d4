#!/usr/bin/env bash
# Unpacks a built package into an empty folder (as a clean machine would have
# it, without installing) and runs it from there: the command-line tool's
# version and file check, and the window program offscreen for a moment,
# each started from another working folder.
#   scripts/package-test.sh [build-release/package/zelkor_<version>_<arch>.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls build-release/package/zelkor_*.deb | head -n 1)}
deb=$(realpath "$deb")
sample=$(realpath tests/data/lxl/golden-small.lxl)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

dpkg-deb --field "$deb" Package Version Architecture Depends
depends=$(dpkg-deb --field "$deb" Depends)
[[ "$depends" == *libqt5core5a* ]] || fail "Depends lacks the Qt libraries: '$depends'"
[[ "$depends" == *qttranslations5-l10n* ]] || fail "Depends lacks Qt's translations: '$depends'"
dpkg -x "$deb" "$root/unpacked"
tree="$root/unpacked/usr"
for f in bin/zelkor bin/zelkor-cli share/zelkor/Translations/translation_en.qm \
         share/applications/zelkor.desktop share/icons/hicolor/scalable/apps/zelkor.svg \
         share/icons/hicolor/48x48/apps/zelkor.png share/man/man1/zelkor.1.gz share/man/man1/zelkor-cli.1.gz; do
  [ -e "$tree/$f" ] || fail "missing $f"
done
for program in "$tree"/bin/*; do
  if ldd "$program" | grep -q "not found"; then ldd "$program" >&2; fail "$program: libraries not found"; fi
done

# A HOME and working folder of its own, away from the source tree and the build.
export HOME="$root/home" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$root/home" ZELKOR_PORT=sim:demo
mkdir -p "$HOME" && chmod 700 "$HOME"
cd "$HOME"
version=$("$tree/bin/zelkor-cli" --version)
[ "$version" = "zelkor-cli $(dpkg-deb --field "$deb" Version)" ] || fail "version '$version'"
verified=$("$tree/bin/zelkor-cli" verify "$sample")
[ "$verified" = "$sample: valid" ] || fail "verify said '$verified'"
"$tree/bin/zelkor-cli" list >/dev/null || fail "zelkor-cli list on the demo line"
# Still running after a second: it started and shows its window. timeout's 124 is the good end.
status=0
timeout 2 "$tree/bin/zelkor" || status=$?
[ "$status" -eq 124 ] || fail "zelkor ended with $status before its time"
echo "package test: $(basename "$deb") runs from $root"
