#!/usr/bin/env bash
# Prints the worst time the user-interface thread took to answer input while a
# reply stalls mid-body, beside the idle figure of the same run (target: the
# stalled figure at most 50 ms).
#   scripts/ui-stall.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
# Only this bench is built, in the main build tree.
cmake -S "$here" -B "$build" -DTOLVU_BENCH=ON >/dev/null
cmake --build "$build" -j1 --target bench_uistall >/dev/null
out="$("$build/bench/bench_uistall" --benchmark_format=json 2>/dev/null)"
fig() {  # benchmark name prefix, counter
  printf '%s' "$out" | python3 -c 'import json,sys; d=json.load(sys.stdin); print([b for b in d["benchmarks"] if b["name"].startswith(sys.argv[1])][0][sys.argv[2]])' "$1" "$2"
}
idle="$(fig BM_IdleLatency worst_ms)"; idle99="$(fig BM_IdleLatency p99_ms)"
stall="$(fig BM_StalledReplyLatency worst_ms)"; stall99="$(fig BM_StalledReplyLatency p99_ms)"
machine="$(fig BM_StalledReplyLatency machine_ms)"
printf 'ui-stall: worst answer to input: idle %.1f ms (p99 %.1f), during a stalled reply %.1f ms (p99 %.1f); target <= 50 ms\n' \
  "$idle" "$idle99" "$stall" "$stall99"
# A thread that only sleeps on a timer: how late the machine itself (its other load) woke it.
printf 'ui-stall: meanwhile a thread sleeping on a timer woke up to %.1f ms late; load %s\n' \
  "$machine" "$(cut -d' ' -f1-3 /proc/loadavg)"
awk -v s="$stall" 'BEGIN { exit !(s <= 50) }'
