#!/usr/bin/env bash
# Runs the benchmark and prints its one table (1 MB = 10^6 bytes), measured
# in one run: our packed stream at styles 1-5 beside zlib, LZ4, zstd and
# memcpy on the benchmark corpus (packed size, packing and unpacking speed,
# ratios to zlib -6, LZ4 and memcpy), the memory of a style-5 pack of the
# whole corpus against the match finder's bound, and the 32-bit stub's size
# beside the stubs of Debian's nsis package. Builds it natively (Release) in
# build/bench first (and the stub in build/win32 when the MinGW compiler is
# there), and makes the corpus in corpus/ when it is missing (that downloads
# Debian packages and needs root or sudo; CRW_BENCH_CORPUS names another
# folder). Extra arguments pick codecs by name prefix, e.g.
#   scripts/bench.sh "crw style 3" zlib lz4
# and --files adds a section per corpus file.
# Not a test: it prints a table and never fails on the numbers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${CRW_BENCH_CORPUS:-$root/corpus}
build=$root/build/bench

if [ ! -f "$corpus/corpus.tar" ]; then
  echo "making the benchmark corpus in $corpus"
  if [ "$(id -u)" -eq 0 ]; then
    bash "$root/bench/make_corpus.sh" "$corpus"
  else
    sudo bash "$root/bench/make_corpus.sh" "$corpus"
  fi
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# "scripts/bench.sh build": the build benchmark (kratc beside makensis) instead.
if [ "${1:-}" = "build" ]; then
  cmake --build "$build" --target kratc -j2
  [ -f "$root/build/win64/bin/CRX-P.EXE" ] || bash "$root/scripts/build.sh" win64
  bash "$root/bench/build_bench.sh" "$corpus/files" "$build/bin/kratc" "$root/build/win64/bin"
  exit 0
fi
# "scripts/bench.sh install": the installation benchmark (our automatic
# installation beside a plain copy and makensis installers, under Wine).
if [ "${1:-}" = "install" ]; then
  cmake --build "$build" --target kratc -j2
  cmake -S "$root" -B "$root/build/win64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" >/dev/null
  cmake --build "$root/build/win64" --target CRX-P CRX-U default_str tree_copy -j2 >/dev/null
  bash "$root/bench/install_bench.sh" "$corpus/files" "$build/bin/kratc" "$root/build/win64/bin"
  exit 0
fi
cmake --build "$build" --target crw_codec_bench -j2

stub=$root/build/win32/bin/CRX-P.EXE
if command -v i686-w64-mingw32-g++-posix >/dev/null; then
  cmake -S "$root" -B "$root/build/win32" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" >/dev/null
  cmake --build "$root/build/win32" --target CRX-P -j2 >/dev/null
fi
"$build/bin/crw_codec_bench" "$corpus/files" --stub="$stub" --peer-stubs=/usr/share/nsis/Stubs "$@"
