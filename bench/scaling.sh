#!/usr/bin/env bash
# Runs one benchmark program of the native preset and reports how a case
# scales: the best time of the large case divided by the best of the small
# one, both measured in this run (the best of the repetitions is the one least
# disturbed by other work on the machine). Linear work gives the ratio of the
# sizes; the goal is at most about 1.2 times that.
#   bench/scaling.sh TARGET SMALL_CASE LARGE_CASE DESCRIPTION [repetitions, default 5]
set -euo pipefail

target="$1" small_case="$2" large_case="$3" description="$4" repetitions="${5:-5}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
cmake --preset native >/dev/null
cmake --build build/native --target "$target" >/dev/null

json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"build/native/bin/$target" --benchmark_repetitions="$repetitions" \
  --benchmark_min_time=1 --benchmark_display_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json

python3 - "$json" "$small_case" "$large_case" "$description" <<'PY'
import json, sys
path, small_case, large_case, description = sys.argv[1:5]
runs = json.load(open(path))["benchmarks"]
best = {}
for r in runs:
    if r.get("run_type") == "iteration":
        best[r["run_name"]] = min(best.get(r["run_name"], float("inf")), r["real_time"])
small, large = best[small_case], best[large_case]
sizes = int(large_case.rsplit("/", 1)[1]) / int(small_case.rsplit("/", 1)[1])
print(f"{description}: {large / small:.1f} ({large:.2f} / {small:.2f}; "
      f"linear is {sizes:.0f}, goal at most about {sizes * 1.2:.0f})")
PY
