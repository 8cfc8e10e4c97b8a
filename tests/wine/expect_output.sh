#!/usr/bin/env bash
# Runs a command and passes only when it exits with 0 and its output has a
# line matching the extended regular expression.
#   expect_output.sh REGEX COMMAND [ARGUMENT]...
set -uo pipefail
pattern=$1
shift
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
  echo "expect_output: exit code $status" >&2
  exit 1
fi
if ! printf '%s\n' "$output" | tr -d '\r' | grep -Eq -- "$pattern"; then
  echo "expect_output: no line matches $pattern" >&2
  exit 1
fi
