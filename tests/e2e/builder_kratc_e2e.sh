#!/usr/bin/env bash
# The console builder end to end (see builder.cmake).
#   builder_kratc_e2e.sh WIN64-BIN NATIVE-BIN
# Exit 77 (skipped) only when the native kratc is not built; every other
# check fails the test. The stub's /a runs install every archive (plain,
# spanned, signed) and each installed file must equal its source.
set -euo pipefail
bin=$(cd "$1" && pwd)
native=$2
if [ ! -x "$native/kratc" ] || [ ! -x "$native/inspect_archive" ]; then
  echo "SKIP: the native kratc and inspector are not built in $native"
  exit 77
fi
[ -n "${CRW_HARNESS_DIR:-}" ] && . "$CRW_HARNESS_DIR/env"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine() { /usr/lib/wine/wine64 "$@"; }
winpath() { echo "Z:${1//\//\\}"; }

work=$(mktemp -d /tmp/crw-kratc-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The product: a few files, one of them larger than a floppy.
mkdir -p "$work/src/bin" "$work/wine" "$work/native" "$work/kpd" "$work/floppy"
printf 'Read me first.\r\n' >"$work/src/readme.txt"
printf 'Licence text.\r\n' >"$work/src/licence.txt"
head -c 300000 /dev/urandom >"$work/src/bin/tool.exe"
head -c 2000000 /dev/urandom >"$work/src/bin/data.bin"
src_win=$(winpath "$work/src")
esc() { echo "${1//\\/\\\\}"; }
key='HKEY_CURRENT_USER\Software\Keldane\Cratewright\E2E Co\Widget E2E'
cat >"$work/product.reg" <<REG
REGEDIT4

[$key]
"DefaultDir"="$(esc "$src_win")"
"TargetFile"="$(esc "$(winpath "$work/wine/Widget.exe")")"
"InstallDir"="Widget E2E"
"Version"="2.0"
"CompressionStyle"=dword:00000003
"Uninstallable"=dword:00000001
"File0"="\\"readme.txt\\"0~0\\"\\""
"File1"="\\"bin\\\\*.*\\"0~0\\"\\""
"File2"="\\"licence.txt\\"2~0\\"\\""

REG

export SOURCE_DATE_EPOCH=1765700000
echo "== KRATC.EXE under Wine builds the product of Wine's registry"
wine regedit /s "$(winpath "$work/product.reg")"
wine "$bin/KRATC.EXE" --company "E2E Co" --product "Widget E2E" --quiet >"$work/wine.out" 2>&1 \
  || { cat "$work/wine.out"; fail "KRATC.EXE"; }
grep -q "created successfully" "$work/wine.out" || { cat "$work/wine.out"; fail "no summary from KRATC.EXE"; }

echo "== the native kratc builds the same product from the .reg file: the same bytes"
"$native/kratc" --quiet --stub-dir "$bin" --source-dir "$work/src" --output "$work/native/Widget.exe" \
  "$work/product.reg" >"$work/native.out" 2>&1 || { cat "$work/native.out"; fail "native kratc"; }
cmp "$work/wine/Widget.exe" "$work/native/Widget.exe" || fail "native and Wine archives differ"

echo "== the store's key saved under Wine (RegSaveKeyA: Wine's text format) builds natively too"
wine "$bin/builder_save_key_helper.exe" 'Software\Keldane\Cratewright' "$(winpath "$work/kpd/Store.KPD")" \
  || fail "saving the key"
head -1 "$work/kpd/Store.KPD"
"$native/kratc" --quiet --stub-dir "$bin" --source-dir "$work/src" --output "$work/kpd/Widget.exe" \
  "$work/kpd/Store.KPD" >"$work/kpd.out" 2>&1 || { cat "$work/kpd.out"; fail "kratc on the saved .KPD"; }
cmp "$work/wine/Widget.exe" "$work/kpd/Widget.exe" || fail "the saved .KPD gave another archive"

echo "== the archive passes the inspector"
"$native/inspect_archive" "$work/wine/Widget.exe" >"$work/inspect.out" || { cat "$work/inspect.out"; fail "inspector"; }

echo "== floppy-size media: the executable and Disk2.CRX ... pass the inspector"
wine "$bin/KRATC.EXE" --company "E2E Co" --product "Widget E2E" --quiet --media-size floppy \
  --output "$(winpath "$work/floppy/Widget.exe")" >"$work/floppy.out" 2>&1 || { cat "$work/floppy.out"; fail "floppy build"; }
ls -l "$work/floppy"
[ -f "$work/floppy/Disk2.CRX" ] || fail "no continuation file"
for f in "$work"/floppy/*; do
  [ "$(stat -c %s "$f")" -le 1457000 ] || fail "$f is larger than the media"
done
parts=$(ls "$work/floppy" | wc -l)
wine reg query "HKCU\\Software\\Keldane\\Cratewright\\E2E Co\\Widget E2E" /v NumDisks >"$work/numdisks.out" 2>&1 || true
grep -qi "NumDisks.*0x$parts\b" "$work/numdisks.out" || { cat "$work/numdisks.out"; fail "the store's NumDisks is not $parts"; }
"$native/inspect_archive" "$work/floppy/Widget.exe" >"$work/inspect-floppy.out" \
  || { cat "$work/inspect-floppy.out"; fail "inspector on the spanned archive"; }

echo "== signed with osslsigncode: verifies and still opens"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Cratewright Test" \
  -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1
osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -n "Widget E2E" \
  -in "$work/wine/Widget.exe" -out "$work/Signed.exe" >/dev/null
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/Signed.exe" >"$work/verify.out" 2>&1 \
  || { cat "$work/verify.out"; fail "signature does not verify"; }
"$native/inspect_archive" "$work/Signed.exe" >"$work/inspect-signed.out" \
  || { cat "$work/inspect-signed.out"; fail "the signed archive does not open"; }

echo "== run with /a by the real stub"
install_check() {  # archive, folder
  local target; target=$(winpath "$2")
  # Started directly: /a shows only a progress window, which must not be
  # pressed; a stub that stops at a message box is ended by the timeout and
  # then has installed nothing.
  # Each archive installs afresh: a registered earlier installation of the
  # same product would take the stub to its folder instead.
  wine reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Widget E2E' /f >/dev/null 2>&1 || true
  timeout 300 /usr/lib/wine/wine64 "$(winpath "$1")" /a "/d:$target" >/dev/null 2>&1 || true
  if [ ! -e "$2/readme.txt" ]; then
    echo "the stub installed nothing from $1"
    return 1
  fi
  cmp "$2/readme.txt" "$work/src/readme.txt" && cmp "$2/bin/tool.exe" "$work/src/bin/tool.exe" \
    && cmp "$2/bin/data.bin" "$work/src/bin/data.bin" || fail "installed files differ from the sources ($1)"
}
installed=0
for archive in "$work/wine/Widget.exe" "$work/floppy/Widget.exe" "$work/Signed.exe"; do
  if install_check "$archive" "$work/installed-$(basename "$(dirname "$archive")")-$(basename "$archive" .exe)"; then
    installed=$((installed + 1))
  fi
done
[ "$installed" -eq 3 ] || fail "only $installed of 3 archives installed"
echo "PASS"
