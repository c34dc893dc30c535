#!/usr/bin/env bash
# How planning an update scales: loading both descriptions, comparing and
# building the file list for 10,000 file entries against 1,000, in one run.
#   bench/engine_bench.sh [repetitions, default 5]
exec bash "$(dirname "$0")/scaling.sh" engine_bench BM_PlanUpdate/1000 BM_PlanUpdate/10000 \
  "Planning an update of 10,000 files / 1,000 files" "${1:-5}"
