#!/usr/bin/env bash
# Starts the Windows test environment for one ctest run: an X server (Xvfb)
# for windows and message boxes, and a fresh Wine prefix. Writes the settings
# to <dir>/env, which the emulator wrapper reads.
set -euo pipefail
dir=${1:?harness directory}
mkdir -p "$dir"
"$(dirname "$0")/stop.sh" "$dir" >/dev/null 2>&1 || true

# A display of our own: the first free number from 90 on.
display=""
for n in $(seq 90 190); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  if kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || { echo "could not start Xvfb" >&2; exit 1; }

prefix="$dir/prefix"
rm -rf "$prefix"
cat >"$dir/env" <<ENV
export DISPLAY=$display
export WINEPREFIX=$prefix
export WINEDEBUG=-all
# winemenubuilder is off: links saved in the prefix must not reach the host desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
ENV
. "$dir/env"
/usr/lib/wine/wine64 wineboot -i >"$dir/wineboot.log" 2>&1
# Keep the server running between test programs: each start is then fast.
wineserver -p || true  # fails when a server already runs, which is as good
echo "harness ready: DISPLAY=$display WINEPREFIX=$prefix"
