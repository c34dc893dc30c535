#!/usr/bin/env bash
# Silent install and uninstall against a peer installer on the same payload:
# a generated product of N files of mixed data (bench/make_payload.py) is
# built with pkgtool into ZrInstall.exe and, with the same files, into an
# NSIS 3 installer (makensis, zlib, non-solid). Each run installs and then
# uninstalls one system silently under Wine in a fresh copy of the booted
# prefix, the two systems alternating run by run; every installed file is
# compared byte for byte with its source and the uninstall must leave none.
# Prints, per size, the median times, their ratio (ZrInstall / NSIS), the
# spread of the runs, and the bytes each install wrote (write_bytes of the
# Wine processes of the run and of the Wine server, bench/io_run.py).
#
#   bench/peer_install.sh [RUNS, default 3] [FILE COUNTS, default "500 2000 8000"]
#
# SETUP_EXE=<path> measures another build of setup.exe in its place.
# Needs the win32 build (setup.exe) and builds pkgtool in build/native; installs
# Debian's nsis package when makensis is missing. Machines live under
# build/wine/bench and are removed after each run.
set -uo pipefail
runs=${1:-3}
counts=${2:-"500 2000 8000"}
here=$(cd "$(dirname "$0")" && pwd)
export WINE_MACHINES="${WINE_MACHINES:-$(cd "$here/.." && pwd)/build/wine/bench}"
. "$here/../tests/wine/lib.sh"
export SETUP_EXIT_PAUSE_MS=0
cd "$project_root" || exit 1

if ! command -v makensis >/dev/null; then
  echo "== installing nsis (makensis)"
  apt-get install -y nsis >/dev/null || { apt-get update >/dev/null && apt-get install -y nsis >/dev/null; } ||
    { echo "makensis cannot be installed" >&2; exit 1; }
fi
# SETUP_EXE measures another build of the setup program (an older one, say).
setup_exe=${SETUP_EXE:-$WIN32_BIN/setup.exe}
[ -f "$setup_exe" ] || { echo "build the win32 preset first ($WIN32_BIN/setup.exe)" >&2; exit 1; }
if [ -z "${PKGTOOL:-}" ]; then
  cmake --preset native >/dev/null && cmake --build build/native --target pkgtool -j2 >/dev/null ||
    { echo "pkgtool does not build" >&2; exit 1; }
fi
pkgtool="${PKGTOOL:-$project_root/build/native/bin/pkgtool}"

work="$WINE_MACHINES/work"
rm -rf "$work"
mkdir -p "$work"
results="$work/results.txt"
: >"$results"

# The Wine server of the current prefix (its working folder names the prefix's
# device and inode), or 0.
server_pid() {
  local id pid
  id="server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")"
  for pid in $(pgrep wineserver); do
    case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in
      */"$id") echo "$pid"; return ;;
    esac
  done
  echo 0
}

# timed LABEL COMMAND...: runs a Windows command in the current machine and
# appends "LABEL seconds=.. write_bytes=.." to the results.
timed() {
  local label=$1
  shift
  local line
  line=$(cd "$SCRATCH" && timeout --kill-after=5 1200 python3 "$here/io_run.py" "$(server_pid)" -- wine "$@")
  echo "$label $line" | tee -a "$results"
}

# One run of one system: fresh machine, warm Wine server, install, check,
# uninstall, check.
run_system() {  # SYSTEM N RUN
  local system=$1 n=$2 run=$3 installed
  new_machine "bench-$system"
  wine cmd.exe /c exit >/dev/null 2>&1  # starts the server and the services
  if [ "$system" = zr ]; then
    cp "$work/$n/dist/ZrInstall.exe" "$SCRATCH/"
    cp "$setup_exe" "$SCRATCH/setup.exe"
    timed "$n $system install $run" 'P:\ZrInstall.exe' silentinstall
    installed="$DRIVE_C/Program Files (x86)/Morvanta/Bench"
  else
    cp "$work/$n/bench-nsis.exe" "$SCRATCH/"
    timed "$n $system install $run" 'P:\bench-nsis.exe' /S
    installed="$DRIVE_C/BenchNSIS"
  fi
  if diff -r "$work/$n/src/files/Bench" "$installed" -x uninst.exe >/dev/null; then
    echo "$n $system same $run ok" >>"$results"
  else
    echo "$n $system same $run FAILED" | tee -a "$results"
  fi
  if [ "$system" = zr ]; then
    timed "$n $system uninstall $run" 'P:\setup.exe' silentuninstall
  else
    # _?= keeps the uninstaller in place, so Wine waits for it; the uninstaller
    # finds it only unquoted, hence a folder name without spaces.
    timed "$n $system uninstall $run" 'C:\BenchNSIS\uninst.exe' /S '_?=C:\BenchNSIS'
  fi
  if [ -z "$(find "$installed" -type f ! -name uninst.exe 2>/dev/null)" ]; then
    echo "$n $system gone $run ok" >>"$results"
  else
    echo "$n $system gone $run FAILED" | tee -a "$results"
  fi
  wineserver -k 2>/dev/null
  rm -rf "$WINE_MACHINES/bench-$system"
}

for n in $counts; do
  echo "== $n files"
  mkdir -p "$work/$n/dist"
  payload=$(python3 "$here/make_payload.py" "$n" "$work/$n/src" "$work/$n/bench.nsi") || exit 1
  echo "$n payload $payload" >>"$results"
  cp -r "$project_root/fixtures/sample-product/ZrUpdatePack" "$work/$n/src/"
  sed -e 's/^IsSilent=.*/IsSilent=1\r/' "$project_root/fixtures/sample-product/Setup_zr2008_mul.ini" \
    >"$work/$n/src/Setup_zrbench.ini"
  start=$(date +%s.%N)
  "$pkgtool" package build "$work/$n/src" "$work/$n/dist/zrbigpack.dat" >/dev/null &&
    "$pkgtool" bundle create "$work/$n/dist/ZrInstall.exe" "$setup_exe" \
      "$work/$n/dist/zrbigpack.dat" >/dev/null || { echo "the package does not build" >&2; exit 1; }
  middle=$(date +%s.%N)
  (cd "$work/$n" && makensis -V1 bench.nsi) || { echo "makensis failed" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$n build zr $(echo "$middle - $start" | bc) nsis $(echo "$end - $middle" | bc)" | tee -a "$results"
  echo "$n sizes zr $(stat -c %s "$work/$n/dist/ZrInstall.exe") nsis $(stat -c %s "$work/$n/bench-nsis.exe")" \
    >>"$results"
  for run in $(seq 1 "$runs"); do
    if [ $((run % 2)) -eq 1 ]; then order="zr nsis"; else order="nsis zr"; fi
    for system in $order; do run_system "$system" "$n" "$run"; done
  done
  rm -rf "$work/$n/src/files"
done

python3 - "$results" <<'PY'
import re, statistics, sys
rows = {}
payload = {}
checks = []
for line in open(sys.argv[1]):
    part = line.split()
    if len(part) > 2 and part[1] == "payload":
        payload[part[0]] = int(part[2])
    if len(part) > 4 and part[2] in ("install", "uninstall"):
        fields = dict(f.split("=") for f in part[4:])
        rows.setdefault((part[0], part[1], part[2]), []).append(fields)
    if len(part) > 4 and part[2] in ("same", "gone") and part[4] != "ok":
        checks.append(line.strip())
def med(values): return statistics.median(values)
def spread(values):
    return f"{min(values):.2f}..{max(values):.2f}"
times = {}
for n in sorted({k[0] for k in rows}, key=int):
    for phase in ("install", "uninstall"):
        zr = [float(r["seconds"]) for r in rows.get((n, "zr", phase), [])]
        ns = [float(r["seconds"]) for r in rows.get((n, "nsis", phase), [])]
        if not zr or not ns:
            continue
        times[(n, phase)] = med(zr)
        print(f"{n:>5} files {phase:9}: ZrInstall {med(zr):6.2f} s ({spread(zr)}), "
              f"NSIS {med(ns):6.2f} s ({spread(ns)}), ratio {med(zr) / med(ns):.2f} "
              f"(runs {len(zr)})")
    for system in ("zr", "nsis"):
        written = [int(r["write_bytes"]) for r in rows.get((n, system, "install"), [])]
        if written and n in payload:
            print(f"{n:>5} files bytes written by the {system} install: "
                  f"{med(written) / 1e6:.1f} MB = {med(written) / payload[n]:.2f}x the payload "
                  f"({payload[n] / 1e6:.1f} MB)")
if ("2000", "install") in times and ("8000", "install") in times:
    print(f"8000 / 2000 files, ZrInstall install time: "
          f"{times[('8000', 'install')] / times[('2000', 'install')]:.2f}")
print("checks: " + ("all files arrived byte for byte and were removed" if not checks
                    else "; ".join(checks)))
PY
