#!/usr/bin/env bash
# fuzz.sh — builds the fuzz targets (tools/sanitized_build.sh) and runs each for a number of inputs (10^6 unless
# given, e.g. "tools/fuzz.sh 20000" as the test command does), printing inputs, time and crashes per target.
# Targets named after the count run alone. A crash leaves its input in <sanitized build>/fuzz/<target>/; any crash
# fails the script.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-1000000}"
shift || true
build="$("$root/tools/sanitized_build.sh")"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(command_line_fuzz setup_fuzz program_list_fuzz block_chain_fuzz)
# The list reader makes one DOS call per byte, and the simulated PC opens the host file for each: 256 bytes hold
# several entries longer than every buffer and keep 10^6 inputs within minutes.
declare -A max_length=([program_list_fuzz]=256)
# A first input or two per target, in hex, from which the fuzzer starts: a command tail, option words (one a line),
# a program name list, and a block chain with a program that the run added (tests/fuzz/block_chain_fuzz.cpp).
chain_seed="0001000120000002400000046201100000000001a000008001"
chain_seed+="00012000000240000004620110000002800000031000a0000070"
declare -A seeds=(
    [command_line_fuzz]="10202f667473722e6c7374202f64633a5c737761700d"
    [setup_fuzz]="2f667473722e6c73740a2f64633a5c737761702f720a2f683238352f76 00022f66612e6c73742f640a2f782f7a2f3f"
    [program_list_fuzz]="633a5c7473725c6d6f7573652e636f6d202f710d0a633a5c6b6579622e636f6d2067720d0a0d0a"
    [block_chain_fuzz]="$chain_seed"
)

for target in "${targets[@]}"; do
    work="$build/fuzz/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus"
    for seed in ${seeds[$target]}; do
        python3 -c 'import sys; sys.stdout.buffer.write(bytes.fromhex(sys.argv[1]))' "$seed" \
            >"$work/corpus/seed-${#seed}"
    done
    # A fixed seed keeps a short run the same from run to run.
    (cd "$work" && "$build/tests/fuzz/$target" -runs="$runs" -seed=1 -max_len="${max_length[$target]:-4096}" \
        -artifact_prefix="$work/" corpus \
        >"$work/log" 2>&1; echo $? >"$work/status") &
done
wait

failed=0
printf '%-20s %10s %8s %8s\n' target inputs seconds crashes
for target in "${targets[@]}"; do
    work="$build/fuzz/$target"
    done_line="$(grep -E '^Done [0-9]+ runs in [0-9]+ second' "$work/log" || true)"
    inputs="$(echo "$done_line" | awk '{print $2}')"
    seconds="$(echo "$done_line" | awk '{print $5}')"
    crashes="$(find "$work" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'timeout-*' \
        -o -maxdepth 1 -name 'oom-*' | wc -l)"
    printf '%-20s %10s %8s %8s\n' "$target" "${inputs:-?}" "${seconds:-?}" "$crashes"
    if [ "$(cat "$work/status" 2>/dev/null || echo stopped)" != 0 ] || [ "$crashes" != 0 ]; then
        failed=1
        grep -E 'ERROR|SUMMARY|broken|runtime error' "$work/log" | head -5 || true
        echo "  log and input: $work"
    fi
done
exit "$failed"
