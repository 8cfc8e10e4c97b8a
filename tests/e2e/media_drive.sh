#!/usr/bin/env bash
# Runs the copy-to-media test programs in a Wine prefix of its own that has a removable drive
# M: backed by a test folder. Wine reads its drive list when its server
# starts, so the drive is configured first and the server restarted; a
# prefix of our own keeps that restart away from the shared test prefix.
#   media_drive.sh <test program>...
set -euo pipefail
[ $# -gt 0 ] || { echo "test program?" >&2; exit 2; }
if [ -n "${CRW_HARNESS_DIR:-}" ] && [ -f "$CRW_HARNESS_DIR/env" ]; then
  . "$CRW_HARNESS_DIR/env"
fi
work=$(mktemp -d /tmp/crw-media-drive.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
mkdir -p "$work/floppy"
ln -sfn "$work/floppy" "$WINEPREFIX/dosdevices/m:"
/usr/lib/wine/wine64 reg add 'HKLM\Software\Wine\Drives' /v m: /d floppy /f >/dev/null
wineserver -k >/dev/null 2>&1 || true
wineserver -w
for exe in "$@"; do
  CRW_REMOVABLE_DRIVE=M /usr/lib/wine/wine64 "$exe"
done
# What the programs wrote to M: went to the backing folder (the last window
# test removes the spanned copies before it begins, so only this one stays).
test -s "$work/floppy/Floppy.EXE"
