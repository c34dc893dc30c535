#!/usr/bin/env bash
# How the compose loader scales: LoadZRFile over 10,000 file lines against
# 1,000, in one run; also prints the other description benchmarks.
#   bench/config_bench.sh [repetitions, default 5]
exec bash "$(dirname "$0")/scaling.sh" config_bench BM_LoadZRFile/1000 BM_LoadZRFile/10000 \
  "LoadZRFile 10,000 lines / 1,000 lines" "${1:-5}"
