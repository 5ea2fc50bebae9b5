#!/usr/bin/env bash
# benchmark.sh — builds everything, then prints Pagedock's resident footprint and the cost of one load of each sample.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export PAGEDOCK_BUILD="${PAGEDOCK_BUILD:-$root/build}"

"$root/tools/build.sh"
/usr/bin/python3 "$root/tools/benchmark.py"
