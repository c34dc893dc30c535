#!/usr/bin/env bash
# Package speed against references measured in the same run:
#   pkgtool pack    vs gzip -6    on 50 MB of mixed data   (ratio at most 1.1)
#   pkgtool unpack  vs gzip -d    on the same data         (ratio at most 1.2)
#   box extract-compose of 5,000 small files vs cp -r      (ratio at most 2)
#   entry lookups in 1,000 and 20,000 entries (package_bench; ratio near 1)
# Usage: bench/package_bench.sh BUILD_DIR   (a native build with SETUP_BENCH=ON)
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
pkgtool="$build/bin/pkgtool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best of three wall-clock runs, in seconds.
best() {
  local best_time="" t
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc)
    if [ -z "$best_time" ] || [ "$(echo "$t < $best_time" | bc)" = 1 ]; then best_time=$t; fi
  done
  echo "$best_time"
}
ratio() { echo "scale=3; $1 / $2" | bc; }

# 50 MB of mixed data: text, repeated binary tables and random bytes.
python3 - "$work/data.bin" <<'PY'
import os, random, sys
random.seed(1)
words = [b"scan", b"engine", b"monitor", b"virus", b"update", b"morvanta", b"file", b"\r\n"]
out = bytearray()
while len(out) < 50 * 1024 * 1024:
    kind = random.random()
    if kind < 0.5:
        out += b" ".join(random.choice(words) for _ in range(2000))
    elif kind < 0.8:
        out += bytes(range(256)) * 40
    else:
        out += os.urandom(8192)
open(sys.argv[1], "wb").write(out[:50 * 1024 * 1024])
PY

pack=$(best "$pkgtool" pack "$work/data.bin" "$work/data.yip")
gzip6=$(best sh -c "gzip -6 -c '$work/data.bin' > '$work/data.gz'")
unpack=$(best "$pkgtool" unpack "$work/data.yip" "$work/data.out")
gunzip=$(best sh -c "gzip -d -c '$work/data.gz' > '$work/data.gz.out'")
cmp "$work/data.bin" "$work/data.out"
echo "pack:   pkgtool ${pack}s  gzip -6 ${gzip6}s  ratio $(ratio "$pack" "$gzip6") (limit 1.1)"
echo "        sizes: packed $(stat -c %s "$work/data.yip")  gzip $(stat -c %s "$work/data.gz")"
echo "unpack: pkgtool ${unpack}s  gzip -d ${gunzip}s  ratio $(ratio "$unpack" "$gunzip") (limit 1.2)"

# A compose of 5,000 small files.
src="$work/product"
mkdir -p "$src/compose" "$src/files/Big"
python3 - "$src" <<'PY'
import os, sys
src = sys.argv[1]
open(os.path.join(src, "bench.ini"), "w").write("[HaveCompose]\nall=Big\n[Big]\nType=1\n")
open(os.path.join(src, "Setup_bench.ini"), "w").write("[Main]\nIsSilent=0\n")
lines = ["[Version]", "CurVersion=1", "[HaveSection]", "Big=Files", "[Files]"]
for i in range(5000):
    name = "file%04d.dat" % i
    open(os.path.join(src, "files", "Big", name), "wb").write((b"data %d " % i) * (50 + i % 100))
    lines.append("%s=,,0,0,0,%d,1,0,0,0,,,0,,0,0" % (name, i))
open(os.path.join(src, "compose", "Big.ini"), "w").write("\n".join(lines) + "\n")
PY
"$pkgtool" package build "$src" "$work/big.dat"
extract=$(best sh -c "rm -rf '$work/x' && '$pkgtool' box extract-compose '$work/big.dat' Big '$work/x'")
copy=$(best sh -c "rm -rf '$work/y' && cp -r '$src/files/Big' '$work/y'")
echo "extract 5,000 files: pkgtool ${extract}s  cp -r ${copy}s  ratio $(ratio "$extract" "$copy") (limit 2)"

"$build/bin/package_bench" --benchmark_min_time=0.2 2>/dev/null | grep BM_FindEntry
