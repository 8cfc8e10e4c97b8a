#!/usr/bin/env bash
# Build benchmark: the native kratc builds one product holding every file of
# the benchmark corpus at styles 1, 3 and 5 (time per phase, archive size,
# peak memory), beside makensis (NSIS, a peer installer builder) building the
# same files with its default compressor (zlib) and with LZMA, in one run.
#   bench/build_bench.sh CORPUS-FILES-DIR KRATC STUB-DIR
# Not a test: it prints a table and never fails on the numbers.
set -euo pipefail
files=$(realpath "$1")
kratc=$(realpath "$2")
stubs=$(realpath "$3")
work=$(mktemp -d /tmp/crw-build-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
input=$(du -sb "$files" | cut -f1)

measure() {  # label, archive, command...: prints one row
  local label=$1 archive=$2
  shift 2
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || { cat "$work/err"; return 1; }
  read -r seconds peak_kb <"$work/time"
  local size; size=$(stat -c %s "$archive")
  local phases; phases=$(grep -o 'gathering.*' "$work/out" || echo "-")
  printf '%-22s %8.2f s %7.1f %% %9.1f MB %5.2fx  %s\n' "$label" "$seconds" \
    "$(echo "$size * 100 / $input" | bc -l)" "$(echo "$peak_kb / 1024" | bc -l)" \
    "$(echo "$peak_kb * 1024 / $input" | bc -l)" "$phases"
}

printf 'input: %s bytes in %s files\n' "$input" "$(find "$files" -type f | wc -l)"
printf '%-22s %10s %9s %12s %6s  %s\n' builder time "size" "peak memory" "/input" "phases"
for style in 1 3 5; do
  cat >"$work/bench.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Keldane\\Cratewright\\Bench\\Corpus]
"DefaultDir"="C:\\\\Bench"
"UseSourceDir"=dword:00000001
"TargetFile"="Bench.exe"
"CompressionStyle"=dword:0000000$style
REG
  measure "kratc style $style" "$work/Bench.exe" "$kratc" --quiet --times --stub-dir "$stubs" \
    --source-dir "$files" --output "$work/Bench.exe" "$work/bench.reg"
done
if command -v makensis >/dev/null; then
  for compressor in zlib lzma; do
    cat >"$work/bench.nsi" <<NSI
OutFile "$work/nsis.exe"
SetCompressor /SOLID $compressor
RequestExecutionLevel user
Section
  SetOutPath \$INSTDIR
  File /r "$files/*"
SectionEnd
NSI
    measure "makensis $compressor" "$work/nsis.exe" makensis -V1 "$work/bench.nsi"
  done
else
  echo "makensis is not installed (Debian package nsis): no peer row"
fi
