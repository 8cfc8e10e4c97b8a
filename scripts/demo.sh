#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, then shows the
# stub at work under Wine: a demonstration archive is made from the real
# CRX-P.EXE, inspected, and run; a damaged copy shows the archive-corrupt
# message, captured as a screenshot in build/demo/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh

out="$root/build/demo"
mkdir -p "$out"
echo
echo "== deliverables (32-bit Windows)"
ls -l build/win32/bin/*.EXE build/win32/bin/*.exe build/win32/bin/*.str 2>/dev/null || true

echo
echo "== a demonstration archive from the 64-bit stub"
build/native/bin/make_demo_archive build/win64/bin/CRX-P.EXE "$out/Cratewright-Demo.exe"
if [ -x build/native/bin/inspect_archive ]; then
  build/native/bin/inspect_archive "$out/Cratewright-Demo.exe" || true
fi

harness="$out/harness"
trap 'tests/harness/stop.sh "$harness"' EXIT
tests/harness/start.sh "$harness"
. "$harness/env"
wine() { /usr/lib/wine/wine64 "$@"; }
driver=build/win64/bin/uidriver.exe

echo
echo "== running it under Wine (the UI driver prints every dialogue and the exit code)"
wine "$driver" "$out/Cratewright-Demo.exe"

echo
echo "== a damaged copy (one byte of the archive header changed)"
cp "$out/Cratewright-Demo.exe" "$out/Damaged-Demo.exe"
stub_length=$(stat -c %s build/win64/bin/CRX-P.EXE)
printf '\x00' | dd of="$out/Damaged-Demo.exe" bs=1 seek="$stub_length" conv=notrunc status=none
wine "$out/Damaged-Demo.exe" &
sleep 6
import -window root "$out/damaged-archive.png" && echo "screenshot: $out/damaged-archive.png"
wineserver -k || true
wait || true
wine "$driver" "$out/Damaged-Demo.exe"

echo
echo "== the stub without an archive, as Uninstall.EXE started directly"
wine "$driver" build/win64/bin/CRX-P.EXE
