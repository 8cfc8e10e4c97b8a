#!/usr/bin/env bash
# Installation benchmark: in one run and one fresh Wine prefix, the benchmark
# corpus is installed (1) by our archive (style 3, built by kratc from the
# win64 CRX-P.EXE) in automatic mode, (2) copied by tree_copy.exe with the
# platform's CopyFileW, and (3) installed silently by makensis installers
# (amd64-unicode, zlib and LZMA). Each row is the best of CRW_BENCH_RUNS runs
# (default 3), timed from process start to exit with every file on disk;
# each run checks the installed files against the corpus.
#   bench/install_bench.sh CORPUS-FILES-DIR KRATC WIN64-BIN-DIR
# Not a test: it prints a table and never fails on the numbers.
set -euo pipefail
files=$(realpath "$1")
kratc=$(realpath "$2")
bin=$(realpath "$3")
runs=${CRW_BENCH_RUNS:-3}
work=$(mktemp -d /tmp/crw-install-bench-XXXXXX)
xvfb_pid=""

cleanup() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

bytes=$(find "$files" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
count=$(find "$files" -type f | wc -l)

# --- the installers --------------------------------------------------------
cat >"$work/bench.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Keldane\\Cratewright\\Bench\\Corpus]
"DefaultDir"="C:\\\\Bench"
"UseSourceDir"=dword:00000001
"TargetFile"="Bench.exe"
"CompressionStyle"=dword:00000003
REG
echo "building our archive (style 3) and the peer installers..."
"$kratc" --quiet --stub-dir "$bin" --source-dir "$files" --output "$work/ours.exe" \
  "$work/bench.reg" >"$work/kratc.log" || { cat "$work/kratc.log"; exit 1; }
# The same product with one small file: what an installation costs before
# and after its payload (process start, windows, exit).
mkdir -p "$work/small"
echo "one small file" >"$work/small/small.txt"
"$kratc" --quiet --stub-dir "$bin" --source-dir "$work/small" --output "$work/small.exe" \
  "$work/bench.reg" >"$work/kratc.log" || { cat "$work/kratc.log"; exit 1; }
peers=()
if command -v makensis >/dev/null; then
  for compressor in zlib lzma; do
    cat >"$work/nsis-$compressor.nsi" <<NSI
Unicode true
Target amd64-unicode
SetCompressor $compressor
OutFile "$work/nsis-$compressor.exe"
RequestExecutionLevel user
InstallDir "C:\\Peer"
Section
  SetOutPath \$INSTDIR
  File /r "$files/*"
SectionEnd
NSI
    makensis -V1 "$work/nsis-$compressor.nsi" >"$work/makensis.log" 2>&1 ||
      { cat "$work/makensis.log"; exit 1; }
    peers+=("$compressor")
  done
else
  echo "makensis is not installed (Debian package nsis): no peer rows"
fi

# --- the Windows side: a display for the installers' windows, one prefix ----
for n in $(seq 150 250); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  if kill -0 "$xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
    export DISPLAY=":$n"
    break
  fi
  xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "could not start Xvfb" >&2; exit 1; }
export WINEPREFIX=$work/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=/usr/lib/wine/wine64
"$wine" wineboot -i >"$work/wineboot.log" 2>&1
wineserver -p 2>/dev/null || true
# No window manager runs on this display: telling Wine so spares every hidden
# or destroyed window a two-second wait for a manager's answer, which no
# Windows machine has and which would otherwise weigh on our windowed stub only.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
drive_c=$WINEPREFIX/drive_c
# Wine starts its desktop process (explorer.exe) for the first program with a
# window and ends it about a second after the last one has gone, so whether a
# run pays its start-up (~200 ms for every installer here, ours and makensis's
# alike) would depend on how long the check before it took. A Windows machine
# always has its shell running: one idle window keeps the desktop up for the
# whole benchmark.
"$wine" notepad.exe >/dev/null 2>&1 &
for _ in $(seq 1 50); do pgrep -f 'explorer.exe /desktop' >/dev/null && break; sleep 0.1; done
# Each program is started once before timing so that Wine's own DLLs are warm.
"$wine" "$bin/tree_copy.exe" 'Z:\nonexistent' 'C:\warm' >/dev/null 2>&1 || true
rm -rf "$drive_c/warm"

# True when every file of $2 (default: the corpus) is in $1 with the same bytes.
installed_whole() {
  local target=$1 source=${2:-$files} name
  while IFS= read -r -d '' name; do
    cmp -s "$source/$name" "$target/$name" || { echo "  differs or missing: $name" >&2; return 1; }
  done < <(cd "$source" && find . -type f -printf '%P\0')
}

# label, target folder (under C:\), command...: best time of $runs runs in ms.
# $expected names the folder whose files the target must hold (the corpus).
best_ms=""
expected=$files
measure() {
  local label=$1 folder=$2
  shift 2
  best_ms=""
  for _ in $(seq 1 "$runs"); do
    rm -rf "${drive_c:?}/$folder"
    sync
    local start end status=0
    start=$(date +%s%N)
    timeout 600 "$@" >"$work/run.out" 2>"$work/run.err" || status=$?
    end=$(date +%s%N)
    if [ $status -ne 0 ]; then
      echo "$label: exit code $status" >&2; cat "$work/run.err" >&2; return 1
    fi
    installed_whole "$drive_c/$folder" "$expected" || { echo "$label: installation incomplete" >&2; return 1; }
    local ms=$(( (end - start) / 1000000 ))
    if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
  done
  rm -rf "${drive_c:?}/$folder"
}

rate() { echo "scale=1; $bytes / 1000 / $1" | bc; }  # MB/s from ms (1 MB = 10^6 bytes)

printf 'corpus: %s bytes in %s files; best of %s runs, process start to exit\n' \
  "$bytes" "$count" "$runs"
printf '%-26s %10s %10s %12s\n' installer time "MB/s" "archive"

# Our stub exits with 0 after a complete installation when given /e.
measure ours Ours "$wine" "$work/ours.exe" /a '/d:C:\Ours' /e
ours_ms=$best_ms
printf '%-26s %8d ms %10s %12s\n' "ours style 3 (/a)" "$ours_ms" "$(rate "$ours_ms")" \
  "$(stat -c %s "$work/ours.exe")"

expected=$work/small
measure small Small "$wine" "$work/small.exe" /a '/d:C:\Small' /e
expected=$files
printf '%-26s %8d ms %10s %12s\n' "ours, one small file (/a)" "$best_ms" "-" "$(stat -c %s "$work/small.exe")"

measure copy Copy "$wine" "$bin/tree_copy.exe" 'Z:'"${files//\//\\}" 'C:\Copy'
copy_ms=$best_ms
copy_inner=$(grep -o 'in [0-9.]* ms' "$work/run.out" | tr -dc '0-9.')
printf '%-26s %8d ms %10s %12s   (copying alone: %s ms, %s MB/s)\n' "plain copy (CopyFileW)" \
  "$copy_ms" "$(rate "$copy_ms")" "-" "$copy_inner" "$(echo "scale=1; $bytes / 1000 / $copy_inner" | bc)"

declare -A peer_ms
for compressor in "${peers[@]}"; do
  measure "nsis $compressor" Peer "$wine" "$work/nsis-$compressor.exe" /S '/D=C:\Peer'
  peer_ms[$compressor]=$best_ms
  printf '%-26s %8d ms %10s %12s\n' "makensis $compressor (/S)" "$best_ms" "$(rate "$best_ms")" \
    "$(stat -c %s "$work/nsis-$compressor.exe")"
done

ratio() { echo "scale=2; $1 / $2" | bc; }  # speed of ours over a peer: their time / ours
echo
for compressor in "${peers[@]}"; do
  printf 'ours vs makensis %-5s %6sx\n' "$compressor" "$(ratio "${peer_ms[$compressor]}" "$ours_ms")"
done
printf 'ours vs plain copy     %6sx\n' "$(ratio "$copy_ms" "$ours_ms")"
