#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan + UBSan) in build/fuzz and
# runs every fuzz target for a short time from a small seed corpus.
#   tests/fuzz/run.sh [seconds per target, default 20]
# Exits non-zero when a build fails or a target finds a crash, a sanitizer
# report, a leak, a timeout or memory over the limit; the input that did it
# is kept under build/fuzz/artifacts/.
set -euo pipefail

seconds="${1:-20}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/fuzz"

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build "$build" --target fuzzers

# Seeds per target: checked-in seeds plus the sample descriptions.
declare -A seeds=(
  [ini_parser_fuzzer]="$root/fixtures/descriptions $root/tests/unit/data/ini_reader"
  [file_line_fuzzer]="$root/tests/fuzz/seeds/file_line"
  [deed_box_fuzzer]="$root/tests/fuzz/seeds/deed_box"
  [packed_file_fuzzer]="$root/tests/fuzz/seeds/packed_file"
  [bundle_fuzzer]="$root/tests/fuzz/seeds/bundle"
  [setup_file_fuzzer]="$root/tests/fuzz/seeds/setup_file $root/fixtures/sample-product"
)
# Longest input tried: an INI needs more than 2 x 2047 bytes to reach the line cut.
declare -A max_len=(
  [ini_parser_fuzzer]=65536
  [file_line_fuzzer]=16384
  [deed_box_fuzzer]=65536
  [packed_file_fuzzer]=16384
  [bundle_fuzzer]=65536
  [setup_file_fuzzer]=16384
)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artifacts"

status=0
for target in "${!seeds[@]}"; do
  binary="$build/bin/$target"
  corpus="$work/$target"
  mkdir -p "$corpus"
  for dir in ${seeds[$target]}; do
    if [ -d "$dir" ]; then
      find "$dir" -maxdepth 1 -type f -exec cp {} "$corpus/" \;
    fi
  done
  echo "== $target: ${seconds}s"
  if timeout $((seconds + 120)) "$binary" "$corpus" \
      -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -max_len="${max_len[$target]}" -len_control=0 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" >"$work/$target.log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$target.log" || true
    echo "== $target: ok"
  else
    tail -n 60 "$work/$target.log"
    echo "== $target: FAILED"
    status=1
  fi
done
exit "$status"
