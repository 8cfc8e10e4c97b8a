#!/usr/bin/env bash
# Ends what start.sh started: the Wine server of the prefix and the X server.
dir=${1:?harness directory}
if [ -f "$dir/env" ]; then
  . "$dir/env"
  wineserver -k 2>/dev/null || true
fi
if [ -f "$dir/xvfb.pid" ]; then
  kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
  rm -f "$dir/xvfb.pid"
fi
exit 0
