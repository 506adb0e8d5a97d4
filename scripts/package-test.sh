#!/usr/bin/env bash
# Checks a built package: lintian (any error fails), the desktop entry and the
# AppStream file with their validators, then unpacks it into an empty folder
# (as a clean machine would have it, without installing) and runs it from
# there: the command-line tool's version and file check, and the window
# program offscreen for a moment, each started from another working folder.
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
# Warnings are shown; errors fail. As root lintian says it should not be; CI is root.
lint_status=0
lint=$(lintian --fail-on error --display-info "$deb" 2>&1) || lint_status=$?
grep -v "running with root privileges" <<<"$lint" || true
[ "$lint_status" -eq 0 ] || fail "lintian reports errors"
[[ "$depends" == *qttranslations5-l10n* ]] || fail "Depends lacks Qt's translations: '$depends'"
dpkg -x "$deb" "$root/unpacked"
tree="$root/unpacked/usr"
for f in bin/zelkor bin/zelkor-cli share/zelkor/Translations/translation_en.qm \
         share/applications/zelkor.desktop share/icons/hicolor/scalable/apps/zelkor.svg \
         share/icons/hicolor/48x48/apps/zelkor.png share/man/man1/zelkor.1.gz share/man/man1/zelkor-cli.1.gz \
         share/mime/packages/zelkor.xml share/doc/zelkor/copyright share/doc/zelkor/changelog.gz; do
  [ -e "$tree/$f" ] || fail "missing $f"
done
desktop-file-validate "$tree/share/applications/zelkor.desktop" || fail "desktop entry"
grep -qx 'Exec=zelkor %F' "$tree/share/applications/zelkor.desktop" || fail "desktop entry does not pass files"
metainfo=$(ls "$tree"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "AppStream file $metainfo"
# The file type: *.lxl is application/x-zelkor-lxl once the package's type is known.
mkdir -p "$root/mime/packages"
cp "$tree/share/mime/packages/zelkor.xml" "$root/mime/packages/"
update-mime-database "$root/mime" >/dev/null
grep -q "application/x-zelkor-lxl:\*\.lxl" "$root/mime/globs" || fail "LXL files not typed by the package's MIME file"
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
