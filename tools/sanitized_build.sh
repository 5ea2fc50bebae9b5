#!/usr/bin/env bash
# sanitized_build.sh — configures and builds the host tests and the fuzz targets with clang, ASan and UBSan, in a
# build folder of their own beside the DOS build; prints the folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PAGEDOCK_SANITIZE_BUILD:-${PAGEDOCK_BUILD:-$root/build}-sanitize}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAGEDOCK_SANITIZE=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_ASM_COMPILER=clang >/dev/null
cmake --build "$build" --target sanitized_host -j"$(nproc)" >/dev/null
echo "$build"
