#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, then builds the
# sample product with the console builder kratc and installs it under Wine
# (the stub is run with /a into a folder of the demo). A damaged copy shows
# the archive-corrupt message, captured as a screenshot in build/demo/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh

out="$root/build/demo"
rm -rf "$out"
mkdir -p "$out/source/docs"
echo
echo "== deliverables (32-bit Windows)"
ls -l build/win32/bin/*.EXE build/win32/bin/*.exe build/win32/bin/*.str 2>/dev/null || true

# The sample product: a few files of this checkout, described as the builder
# stores products (a .reg export of its registry key).
cp README.md "$out/source/README.txt"
cp build/win64/bin/default.str "$out/source/docs/Strings.str"
cp build/win64/bin/inspect_archive.exe "$out/source/Inspect.exe"
winpath() { echo "Z:${1//\//\\}"; }
esc() { echo "${1//\\/\\\\}"; }
cat >"$out/Sample.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\Software\Keldane\Cratewright\Sample Company\Sample Product]
"DefaultDir"="$(esc "$(winpath "$out/source")")"
"TargetFile"="$(esc "$(winpath "$out/SampleSetup.exe")")"
"InstallDir"="Sample Product"
"StartMenu"="Sample Product"
"Version"="1.0"
"CompressionStyle"=dword:00000003
"Uninstallable"=dword:00000001
"UseChecksums"=dword:00000001
"File0"="\\"README.txt\\"0~0\\"\\""
"File1"="\\"Inspect.exe\\"0~2\\"Inspect an archive\\""
"File2"="\\"docs\\\\*.*\\"0~0\\"\\""

REG

echo
echo "== building the sample product with kratc (native console builder, 64-bit stub)"
build/native/bin/kratc --stub-dir build/win64/bin --source-dir "$out/source" --output "$out/SampleSetup.exe" "$out/Sample.reg"
echo
echo "== the archive as the stub will read it"
build/native/bin/inspect_archive "$out/SampleSetup.exe" || true

harness="$out/harness"
trap 'tests/harness/stop.sh "$harness"' EXIT
tests/harness/start.sh "$harness"
. "$harness/env"
wine() { /usr/lib/wine/wine64 "$@"; }
driver=build/win64/bin/uidriver.exe

echo
echo "== KRATC.EXE builds the same product from Wine's registry: the same bytes"
wine regedit /s "$(winpath "$out/Sample.reg")"
SOURCE_DATE_EPOCH=1765700000 wine build/win64/bin/KRATC.EXE --company "Sample Company" \
  --product "Sample Product" --quiet --output "$(winpath "$out/SampleSetup-wine.exe")" >/dev/null
SOURCE_DATE_EPOCH=1765700000 build/native/bin/kratc --stub-dir build/win64/bin --source-dir "$out/source" --quiet \
  --output "$out/SampleSetup-native.exe" "$out/Sample.reg" >/dev/null
cmp "$out/SampleSetup-wine.exe" "$out/SampleSetup-native.exe" && echo "identical: $(sha256sum <"$out/SampleSetup-native.exe")"

echo
echo "== installing it under Wine (automatic mode /a into $out/installed)"
timeout 300 /usr/lib/wine/wine64 "$out/SampleSetup.exe" /a "/d:$(winpath "$out/installed")" || true
if [ -d "$out/installed" ]; then
  ls -lR "$out/installed"
else
  echo "(nothing installed: this stub does not install files yet)"
fi

echo
echo "== a damaged copy (one byte of the archive header changed)"
cp "$out/SampleSetup.exe" "$out/Damaged.exe"
stub_length=$(stat -c %s build/win64/bin/CRX-P.EXE)
printf '\x00' | dd of="$out/Damaged.exe" bs=1 seek="$stub_length" conv=notrunc status=none
wine "$out/Damaged.exe" &
sleep 6
import -window root "$out/damaged-archive.png" && echo "screenshot: $out/damaged-archive.png"
wineserver -k || true
wait || true
wine "$driver" "$out/Damaged.exe"
