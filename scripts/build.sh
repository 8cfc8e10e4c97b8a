#!/usr/bin/env bash
# Builds everything: the native build (portable modules, unit tests, tools,
# benchmarks), the fuzz build (clang + libFuzzer), the win32 deliverables and
# the win64 programs with their Windows-side tests.
#   scripts/build.sh [native|fuzz|win32|win64]...   (default: all four)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(win64 win32 native fuzz)

configure_and_build() {
  local name=$1; shift
  cmake -S "$root" -B "$root/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$root/build/$name" -j "$jobs"
}

for b in "${builds[@]}"; do
  echo "== building $b"
  case $b in
    native) configure_and_build native -DCRW_WIN32_BIN_DIR="$root/build/win32/bin" \
              -DCRW_WIN64_BIN_DIR="$root/build/win64/bin" ;;
    fuzz)   configure_and_build fuzz -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
              -DCRW_FUZZ=ON ;;
    win32)  configure_and_build win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" ;;
    win64)  configure_and_build win64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" ;;
    *) echo "unknown build: $b" >&2; exit 2 ;;
  esac
done
