#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the native, sanitizer and
# Windows builds, runs the native unit tests under ASan and UBSan, the fuzz
# targets briefly, then the Wine tests in copies of one freshly booted prefix.
# Ends with one line: "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/deps.sh || exit 1

build() {
  cmake --preset "$1" >"build/configure-$1.log" 2>&1 || { cat "build/configure-$1.log"; return 1; }
  cmake --build --preset "$1" -j "$jobs"
}
mkdir -p build
for preset in native-asan win32 native; do
  echo "== build $preset"
  build "$preset" || { echo "0 passed, 1 failed"; exit 1; }
done

total_pass=0
total_fail=0
# Adds the counts of a CTest run to the totals from its closing line.
count_ctest() {
  local line failed all
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
  if [ -z "$line" ]; then
    total_fail=$((total_fail + 1))
    return
  fi
  failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
  all=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  total_pass=$((total_pass + all - failed))
  total_fail=$((total_fail + failed))
}

echo "== native unit tests (ASan + UBSan)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/native-asan --output-on-failure -j "$jobs" --timeout 120 \
  | tee build/ctest-native.log | grep -vE '^ +[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed'
count_ctest build/ctest-native.log

if [ -x tests/fuzz/run.sh ]; then
  echo "== fuzz targets"
  if bash tests/fuzz/run.sh "${FUZZ_SECONDS:-15}"; then
    total_pass=$((total_pass + 1))
  else
    total_fail=$((total_fail + 1))
  fi
fi

echo "== Wine tests"
export WINE_TEMPLATE="$root/build/wine/template"
WINEPREFIX="$WINE_TEMPLATE" wineserver -k 2>/dev/null
rm -rf "$root/build/wine"
mkdir -p "$root/build/wine"
start=$(date +%s)
(. tests/wine/lib.sh && boot_template)
echo "prefix booted in $(( $(date +%s) - start )) s"
ctest --test-dir build/win32 --output-on-failure -j "$jobs" --timeout 300 | tee build/ctest-wine.log
count_ctest build/ctest-wine.log

echo "tests: $total_pass passed, $total_fail failed"
[ "$total_fail" -eq 0 ]
