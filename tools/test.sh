#!/usr/bin/env bash
# test.sh — sets up a fresh machine, builds everything and the release files, checks the layout of the C++, runs every
# test (the host tests also sanitized, a short fuzz run, the handlers in the emulator) and the benchmark.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export PAGEDOCK_BUILD="${PAGEDOCK_BUILD:-$root/build}"

"$root/tools/setup.sh"
"$root/tools/build.sh"

echo "== release files (tools/release.sh, from a clean export of the commit)"
"$root/tools/release.sh"

echo "== layout (clang-format)"
cd "$root"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== host unit tests"
(cd "$PAGEDOCK_BUILD" && ctest --output-on-failure -j"$(nproc)")

echo "== host unit tests with AddressSanitizer and UndefinedBehaviorSanitizer (clang, a build folder of their own)"
sanitized="$("$root/tools/sanitized_build.sh")"
# The resident-copy tests lay a copy out at the low 16 bits of the host addresses of our variables, which must not
# overlap; ASan's redzones move the variables so far apart that they do. They run in the plain host tests above.
(cd "$sanitized" && ctest --output-on-failure -j"$(nproc)" -E '^(ResidentCopyTest|EachHookedVector/TakenVectorTest)\.')

echo "== fuzz targets, a short run (tools/fuzz.sh without a count runs 10^6 inputs each)"
"$root/tools/fuzz.sh" 20000

echo "== interrupt handlers, instruction by instruction (Unicorn)"
/usr/bin/python3 -m pytest -q "$root/tests/emu"

echo "== end-to-end tests (DOSBox, and MS-DOS 4.00 in QEMU where its image is present)"
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
/usr/bin/python3 -m pytest -q -rs -n "$jobs" "$root/tests/e2e"

echo "== benchmark (a smoke run: its figures are printed, never checked against time)"
/usr/bin/python3 "$root/tools/benchmark.py"
