#!/usr/bin/env bash
# The "ini" commands of pkgtool.exe under Wine, on small fixtures.
#   tests/wine/pkgtool_ini_test.sh [PKGTOOL_EXE SCRATCH_DIR]
# Without arguments it runs the Windows build's pkgtool.exe in a fresh
# machine of its own (tests/wine/lib.sh); with them, in the caller's
# WINEPREFIX. The scratch folder is mapped as drive P: and every path handed
# to the tool goes through it. Prints one line per check and exits non-zero
# when any check fails.
set -uo pipefail

if [ $# -eq 0 ]; then
  . "$(cd "$(dirname "$0")" && pwd)/lib.sh"
  new_machine pkgtool-ini
  set -- "$WIN32_BIN/pkgtool.exe" "$SCRATCH"
fi
exe="$1"
scratch="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
: "${WINEPREFIX:?WINEPREFIX must be set}"
export WINEDEBUG=-all

mkdir -p "$scratch"
scratch="$(cd "$scratch" && pwd)"
ln -sfn "$scratch" "$WINEPREFIX/dosdevices/p:"
cp "$exe" "$scratch/pkgtool.exe"
cp "$root/tests/unit/data/ini_reader/syntax.ini" "$scratch/syntax.ini"
cp "$root/fixtures/descriptions/zr2008_mul.ini" "$scratch/product.ini"
cp "$root/fixtures/descriptions/Kernel.ini" "$scratch/Kernel.ini"

failures=0
check() {  # check NAME CONDITION...
  local name="$1"
  shift
  if "$@"; then
    echo "ok   $name"
  else
    echo "FAIL $name"
    failures=$((failures + 1))
  fi
}

# run ARGS...: runs the tool; leaves rc, out (stdout) and err (stderr).
run() {
  wine "P:\\pkgtool.exe" "$@" >"$scratch/out.txt" 2>"$scratch/err.txt"
  rc=$?
  out="$(cat "$scratch/out.txt")"
  err="$(tr -d '\r' <"$scratch/err.txt")"
}

# utf16 FILE: the UTF-16LE description with byte-order mark and CR LF of a
# UTF-8 text read from stdin.
utf16() {
  { printf '\xff\xfe'; sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } >"$1"
}

failed_with() {  # failed_with CODE: exit 1 and one stderr line "error CODE: ..."
  [ "$rc" -eq 1 ] && [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] &&
    [[ "$err" == "error $1: "* ]]
}

run --help
check "pkgtool --help" test "$rc" -eq 0 -a -n "$out"
run ini --help
check "pkgtool ini --help names every command" \
  bash -c '[ '"$rc"' -eq 0 ] && for c in dump save check-product check-compose stamp; do
             grep -q -- "$c" "$0" || exit 1; done' "$scratch/out.txt"

run ini dump 'P:\syntax.ini'
check "dump prints the saved layout in UTF-8 with LF" \
  cmp -s "$scratch/out.txt" "$root/tests/unit/data/ini_reader/syntax.dump.txt"
check "dump exits 0" test "$rc" -eq 0

run ini save 'P:\syntax.ini' 'P:\saved.ini'
utf16 "$scratch/expected_saved.ini" <"$root/tests/unit/data/ini_reader/syntax.dump.txt"
check "save writes FF FE, UTF-16LE and CR LF byte for byte" \
  bash -c '[ '"$rc"' -eq 0 ] && cmp -s "$0" "$1"' "$scratch/saved.ini" "$scratch/expected_saved.ini"

run ini check-product 'P:\product.ini'
check "check-product accepts the sample product" test "$rc" -eq 0
# The same description cut short before its [End] section, and with another marker.
run ini dump 'P:\product.ini'
sed '/^\[End\]$/,$d' "$scratch/out.txt" | utf16 "$scratch/cut.ini"
sed 's/^CheckString=.*/CheckString=Truncated/' "$scratch/out.txt" | utf16 "$scratch/wrong.ini"
run ini check-product 'P:\cut.ini'
check "check-product: no check string gives error 301" failed_with 301
run ini check-product 'P:\wrong.ini'
check "check-product: wrong check string gives error 302" failed_with 302
run ini check-product 'P:\missing.ini'
check "check-product: missing file gives error 304" failed_with 304

run ini check-compose 'P:\Kernel.ini'
check "check-compose: placeholder 0000000000 passes" test "$rc" -eq 0
run ini stamp 'P:\Kernel.ini'
check "stamp exits 0" test "$rc" -eq 0
run ini dump 'P:\Kernel.ini'
stamped="$(sed -n 's/^FileSize=//p' "$scratch/out.txt")"
check "stamp records the file's own size in ten digits" \
  test "$stamped" = "$(printf '%010d' "$(stat -c %s "$scratch/Kernel.ini")")"
run ini check-compose 'P:\Kernel.ini'
check "check-compose passes after stamping" test "$rc" -eq 0
printf ';\0\n\0' >>"$scratch/Kernel.ini"
run ini check-compose 'P:\Kernel.ini'
check "check-compose: a grown file gives error 303" failed_with 303
run ini check-compose 'P:\missing.ini'
check "check-compose: missing file gives error 305" failed_with 305

run ini dump 'P:\missing.ini'
check "dump: missing file gives error 18" failed_with 18
run ini frobnicate
check "unknown command gives error 87" failed_with 87
run ini save 'P:\syntax.ini'
check "save without OUT gives error 87" failed_with 87

rm -f "$WINEPREFIX/dosdevices/p:"
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
