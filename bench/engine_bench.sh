#!/usr/bin/env bash
# Builds the native preset's engine_bench and reports how planning an update
# scales: the best time over 10,000 file entries (load both descriptions,
# compare, build the file list) divided by the best over 1,000, both measured
# in this run. Linear planning gives about 10; the goal is at most about 12.
#   bench/engine_bench.sh [repetitions, default 5]
set -euo pipefail

repetitions="${1:-5}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
cmake --preset native >/dev/null
cmake --build build/native --target engine_bench >/dev/null

json="$(mktemp)"
trap 'rm -f "$json"' EXIT
build/native/bin/engine_bench --benchmark_repetitions="$repetitions" \
  --benchmark_min_time=1 --benchmark_display_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json

python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
best = {}
for r in runs:
    if r.get("run_type") == "iteration":
        best[r["run_name"]] = min(best.get(r["run_name"], float("inf")), r["real_time"])
small, large = best["BM_PlanUpdate/1000"], best["BM_PlanUpdate/10000"]
ratio = large / small
print(f"Planning an update of 10,000 files / 1,000 files: {ratio:.1f} "
      f"({large:.2f} ms / {small:.2f} ms; linear is 10, goal at most about 12)")
PY
