#!/usr/bin/env bash
# Installs every Debian package the builds, tests and benchmarks need.
# Safe to run repeatedly; skips apt entirely when everything is present.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ make ccache
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
  wine wine64 xvfb xauth
  googletest libgtest-dev libbenchmark-dev
  clang-14 libfuzzer-14-dev
  python3-pefile imagemagick
  liblz4-dev libzstd-dev zlib1g-dev liblzma-dev
  fonts-dejavu-core  # a real TrueType font for the installer's font test
  libhivex-dev libwin-hivex-perl osslsigncode openssl
  nsis bc time  # peers and tools of the benchmarks
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
