#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build for a given time, starting from
# its corpus, under a memory limit that matches the 32-bit stub's address
# space, and prints one line per target: executions, new inputs and findings.
# Not part of the test command.
#   scripts/fuzz.sh [SECONDS [PARALLEL]]     (defaults: 300 seconds, 2 at a time)
# Findings (crash-*, oom-*, timeout-*, leak-*) are kept in build/fuzz/findings/<target>/.
# Exit status 1 when a target found something or no target was built.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
parallel=${2:-2}
memory_mb=2048
bin="$root/build/fuzz/bin"
findings_root="$root/build/fuzz/findings"
# An undefined-behaviour report is a finding, like a crash.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

targets=()
for target in "$bin"/*_fuzz; do
  [ -x "$target" ] && targets+=("$target")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz target in $bin: build them first (scripts/build.sh fuzz)" >&2
  exit 1
fi

run_one() {
  local target=$1 name work findings log
  name=$(basename "$target" _fuzz)
  work=$(mktemp -d)
  findings="$findings_root/$name"
  log="$results/$name.log"
  rm -rf "$findings"
  mkdir -p "$findings"
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$work/"
  local before
  before=$(find "$work" -type f | wc -l)
  nice "$target" -max_total_time="$seconds" -rss_limit_mb="$memory_mb" -malloc_limit_mb="$memory_mb" \
    -timeout=25 -artifact_prefix="$findings/" -print_final_stats=1 "$work" >"$log" 2>&1
  local status=$?
  local runs found after
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  after=$(find "$work" -type f | wc -l)
  found=$(find "$findings" -type f | wc -l)
  printf '%-26s %12s %10s %9s %s\n' "$name" "${runs:-?}" "$((after - before))" "$found" \
    "$([ $status -eq 0 ] && echo ok || echo "FINDING (exit $status)")" >"$results/$name.row"
  rm -rf "$work"
}

printf '%-26s %12s %10s %9s %s\n' target executions new-inputs findings result
running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
cat "$results"/*.row
! grep -q FINDING "$results"/*.row
