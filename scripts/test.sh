#!/usr/bin/env bash
# Runs every test: installs what is missing, builds everything, then runs the
# native unit tests, the Windows-side tests and end-to-end tests under Wine
# and Xvfb, and each fuzz target for a short fixed time.
#   FUZZ_SECONDS=N scripts/test.sh     (default 20 seconds per fuzz target)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh || exit 1
bash scripts/build.sh || exit 1

passed=0
failed=0
run_ctest() {
  local dir=$1; shift
  local log
  log=$(mktemp)
  ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$log"
  local line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [ -z "$line" ]; then
    failed=$((failed + 1))
  else
    local total fail
    fail=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
    total=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
    passed=$((passed + total - fail))
    failed=$((failed + fail))
  fi
  rm -f "$log"
}

echo "== native unit tests"
run_ctest build/native -j 2
echo "== Windows-side and end-to-end tests under Wine"
# Three at a time: most of their time is spent waiting for windows and
# processes. Tests that share the screen or the builder's store run alone.
# A failed test runs once more: on a loaded machine a Wine window or process
# now and then misses its time (a failure that comes back is reported).
run_ctest build/win64 -L 'wine|e2e|harness' -j 3 --repeat until-pass:2

echo "== fuzz corpora replayed under AddressSanitizer and UndefinedBehaviorSanitizer"
run_ctest build/fuzz -L sanitized -j 2
echo "== fuzz targets (${FUZZ_SECONDS:-20} s each)"
fuzz_targets=0
# Runs one target on a copy of its corpus; prints "ok" or "FAIL" with the log.
run_fuzz_target() {
  local target=$1 name work
  name=$(basename "$target" _fuzz)
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  # The memory limit of the 32-bit stub's address space.
  if UBSAN_OPTIONS=halt_on_error=1 "$target" -max_total_time="${FUZZ_SECONDS:-20}" -rss_limit_mb=2048 -malloc_limit_mb=2048 \
      "$work" >"$work.log" 2>&1; then
    echo "ok   $name ($(grep -o 'Done [0-9]* runs' "$work.log" | tail -1))"
  else
    echo "FAIL $name"; tail -40 "$work.log"
  fi
  rm -rf "$work" "$work.log"
}
# Two targets at a time, one per core; each writes its result to a file of
# its own so the lines do not interleave.
results=$(mktemp -d)
for target in build/fuzz/bin/*_fuzz; do
  [ -x "$target" ] || continue
  fuzz_targets=$((fuzz_targets + 1))
  run_fuzz_target "$target" >"$results/$(basename "$target")" 2>&1 &
  [ $((fuzz_targets % 2)) -eq 0 ] && wait
done
wait
for result in "$results"/*; do
  [ -f "$result" ] || continue
  cat "$result"
  if head -1 "$result" | grep -q '^ok '; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
rm -rf "$results"
if [ "$fuzz_targets" -eq 0 ]; then
  echo "FAIL no fuzz target was built"
  failed=$((failed + 1))
fi

echo
echo "all: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
