#!/usr/bin/env bash
# Emulator for the win64 build: runs a Windows program under Wine with the
# test environment that start.sh prepared (its directory in CRW_HARNESS_DIR).
# Without a prepared environment it falls back to the caller's DISPLAY and
# WINEPREFIX.
if [ -n "${CRW_HARNESS_DIR:-}" ] && [ -f "$CRW_HARNESS_DIR/env" ]; then
  . "$CRW_HARNESS_DIR/env"
fi
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec /usr/lib/wine/wine64 "$@"
