#!/usr/bin/env bash
# Runs the read-only target cases of the installer in a Wine prefix of its own
# whose processes lack the capabilities that let root write through file
# permissions. Wine keeps a file's read-only attribute as missing write
# permission, so a root user would otherwise write a read-only file anyway
# and the refusal could not be seen. A non-root user needs nothing dropped.
#   installer_e2e_readonly.sh <installer_e2e.exe>
set -euo pipefail
[ $# -eq 1 ] || { echo "installer_e2e.exe?" >&2; exit 2; }
exe=$1
if [ -n "${CRW_HARNESS_DIR:-}" ] && [ -f "$CRW_HARNESS_DIR/env" ]; then
  . "$CRW_HARNESS_DIR/env"  # the display; the prefix is ours
fi
work=$(mktemp -d /tmp/crw-readonly.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# CRW_READ_ONLY_ENFORCED tells the test that the refusal must be seen; where
# the override cannot be dropped it skips that case and says why.
limited=()
enforced=1
if [ "$(id -u)" = 0 ]; then
  caps=-dac_override,-dac_read_search
  if setpriv --bounding-set="$caps" --inh-caps="$caps" -- true 2>/dev/null; then
    limited=(setpriv --bounding-set="$caps" --inh-caps="$caps" --)
  else
    enforced=""
    echo "root's permission override cannot be dropped here" >&2
  fi
fi
# The Wine server that opens the files starts inside the limited process.
"${limited[@]}" env ${enforced:+CRW_READ_ONLY_ENFORCED=1} bash -c '
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
  /usr/lib/wine/wine64 "$1" --gtest_filter="InstallerFiles.ReadOnly*"
' installer-readonly "$exe"
