#!/usr/bin/env bash
# demo.sh — sets up a fresh machine, builds Pagedock and runs it over the sample TSRs in DOSBox.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup.sh"
"$root/tools/build.sh"
exec /usr/bin/python3 "$root/tools/demo.py" "$@"
