#!/usr/bin/env bash
# demo.sh — sets up a fresh machine, builds Pagedock, the samples and the demo's DOS tools, and runs the demo in DOSBox.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export PAGEDOCK_BUILD="${PAGEDOCK_BUILD:-$root/build}"
"$root/tools/setup.sh"
cmake -S "$root" -B "$PAGEDOCK_BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
# SCRDUMP lets the scripted demo read the screen; GFXWAIT is its graphics foreground.
cmake --build "$PAGEDOCK_BUILD" -j"$(nproc)" --target pagedock sample_asciitab sample_notepad testtool_scrdump gfxwait_tool
exec /usr/bin/python3 "$root/tools/demo.py" "$@"
