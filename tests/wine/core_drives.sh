#!/usr/bin/env bash
# Runs the drive tests of core_files_wine in a Wine prefix of their own, which
# has a CD-ROM drive R:. Wine reads its drive list when its server starts, so
# the drive is configured first and the server restarted; a prefix of our own
# keeps that restart away from the shared test prefix.
#   core_drives.sh <core_files_wine.exe>
set -euo pipefail
exe=${1:?test program}
if [ -n "${CRW_HARNESS_DIR:-}" ] && [ -f "$CRW_HARNESS_DIR/env" ]; then
  . "$CRW_HARNESS_DIR/env"
fi
work=$(mktemp -d /tmp/crw-core-drives.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
mkdir -p "$work/cdrom"
ln -sfn "$work/cdrom" "$WINEPREFIX/dosdevices/r:"
/usr/lib/wine/wine64 reg add 'HKLM\Software\Wine\Drives' /v r: /d cdrom /f >/dev/null
wineserver -k >/dev/null 2>&1 || true
wineserver -w
CRW_CDROM_DRIVE=R /usr/lib/wine/wine64 "$exe" --gtest_filter='Win32Drives.*'
