#!/usr/bin/env bash
# The main job, as far as the system goes today: builds setup.exe and runs it
# under Wine in a fresh machine, showing what a person and an administrator
# would see: the package-missing message of a plain start (with a
# screenshot), then a silent uninstall with nothing installed, the setup log
# and the temporary folder afterwards.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/deps.sh || exit 1
mkdir -p build
echo "== building the Windows programs"
cmake --preset win32 >build/configure-win32.log 2>&1 || { cat build/configure-win32.log; exit 1; }
cmake --build --preset win32 -j "$(nproc)" ${DEMO_TARGETS:+--target $DEMO_TARGETS} || exit 1

export WINE_TEMPLATE="$root/build/wine/template" WINE_MACHINES="$root/build/demo"
. tests/wine/lib.sh
echo "== preparing a fresh Windows machine (Wine prefix)"
new_machine demo
need_display
cp "$WIN32_BIN/setup.exe" "$WIN32_BIN/uidriver.exe" "$SCRATCH/"
log="$DRIVE_C/windows/ZRLog/Setup.log"
shots="$WINE_MACHINES/screenshots"
mkdir -p "$shots"

echo
echo "== 1. A plain start of setup.exe without an attached package"
SETUP_EXIT_PAUSE_MS=0 run_wine 120 'P:\setup.exe' &
setup_pid=$!
for _ in $(seq 100); do grep -q "Enable Protect" "$log" 2>/dev/null && break; sleep 0.2; done
sleep 1
xwd -root -silent | /usr/bin/convert xwd:- "$shots/package-missing.png" 2>/dev/null &&
  echo "screenshot: $shots/package-missing.png"
run_wine 60 'P:\uidriver.exe' answer-box 20000 1 | sed 's/^/  message box /'
wait "$setup_pid"
echo "  setup.exe ended with exit code $?"

echo
echo "== 2. setup.exe silentuninstall with nothing installed (the 10-second exit pause included)"
start=$(date +%s)
run_wine 120 'P:\setup.exe' silentuninstall &
setup_pid=$!
sleep 2
echo "  while it runs, the temporary folder holds: $(ls "$(temp_folder)" | tr '\n' ' ')"
wait "$setup_pid"
echo "  setup.exe ended with exit code $? after $(( $(date +%s) - start )) s"
echo "  afterwards the temporary folder holds: $(ls "$(temp_folder)" | tr '\n' ' ')"
if [ -e "$(temp_folder)/MORVANTA" ]; then echo "  the work folder MORVANTA is still there"; else
  echo "  no work folder MORVANTA is left behind"; fi

echo
echo "== C:\\windows\\ZRLog\\Setup.log"
tr -d '\r' <"$log" | sed 's/^/  /'
