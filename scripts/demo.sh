#!/usr/bin/env bash
# The main job, as far as the system goes today: builds the package tool and
# setup.exe, turns the sample product into a package and a self-contained
# ZrInstall.exe, and runs them under Wine in a fresh machine, showing what a
# person and an administrator would see: the package-missing message of a
# bare setup.exe, ZrInstall.exe unpacking itself behind its dialog (with
# screenshots), a silent uninstall with nothing installed, the setup log and
# the temporary folder afterwards.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/deps.sh || exit 1
mkdir -p build
echo "== building the package tool (Linux) and the Windows programs"
for preset in native win32; do
  cmake --preset $preset >build/configure-$preset.log 2>&1 || { cat build/configure-$preset.log; exit 1; }
done
cmake --build --preset native -j "$(nproc)" --target pkgtool >/dev/null || exit 1
cmake --build --preset win32 -j "$(nproc)" ${DEMO_TARGETS:+--target $DEMO_TARGETS} >/dev/null || exit 1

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
echo "== 2. The sample product becomes a package and ZrInstall.exe (pkgtool on Linux, as a release server runs it)"
dist="$SCRATCH/dist"
mkdir -p "$dist"
# The product's own programs and libraries are the stand-ins built for Windows.
src="$SCRATCH/src"
cp -r fixtures/sample-product "$src"
cp "$WIN32_BIN/ZrAgent.exe" "$src/files/Kernel/"
cp "$WIN32_BIN/ZrComSvc.dll" "$WIN32_BIN/ZrDriver.dll" "$src/files/Scanner/"
cp "$WIN32_BIN/ZrMonitor.exe" "$WIN32_BIN/ZrTray.exe" "$src/files/Monitor/"
build/native/bin/pkgtool package build "$src" "$dist/zrbigpack.dat" || exit 1
build/native/bin/pkgtool box list "$dist/zrbigpack.dat" | head -n 3 | sed 's/^/  /'
echo "  ... $(( $(build/native/bin/pkgtool box list "$dist/zrbigpack.dat" | wc -l) - 3 )) entries"
build/native/bin/pkgtool bundle create "$dist/ZrInstall.exe" "$WIN32_BIN/setup.exe" "$dist/zrbigpack.dat" || exit 1
build/native/bin/pkgtool bundle list "$dist/ZrInstall.exe" | sed 's/^/  bundle record: /'

echo
echo "== 3. ZrInstall.exe unpacks itself into the work folder behind its dialog"
SETUP_EXIT_PAUSE_MS=0 run_wine 120 'P:\dist\ZrInstall.exe' &
setup_pid=$!
for _ in $(seq 200); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Morvanta Setup"'; then
    sleep 0.2
    xwd -root -silent | /usr/bin/convert xwd:- "$shots/decompress.png" 2>/dev/null &&
      echo "screenshot: $shots/decompress.png"
    for _ in $(seq 40); do [ -e "$(temp_folder)/MORVANTA/zrbigpack.dat" ] && break; sleep 0.1; done
    listing=$(ls "$(temp_folder)/MORVANTA" 2>/dev/null | tr '\n' ' ')
    [ -n "$listing" ] && echo "  the work folder %TEMP%\\MORVANTA while it runs: $listing"
    break
  fi
  sleep 0.05
done
wait "$setup_pid"
echo "  ZrInstall.exe ended with exit code $? (the product runs that would go on are not built yet)"
if [ -e "$(temp_folder)/MORVANTA" ]; then echo "  the work folder is still there"; else
  echo "  the work folder is gone"; fi

echo
echo "== 4. The engine installs the sample product (through its driver, enginectl.exe)"
cp "$WIN32_BIN/enginectl.exe" "$dist/"
root_win='C:\Program Files\Morvanta\'
root_host="$DRIVE_C/Program Files/Morvanta"
run_wine 280 'P:\dist\enginectl.exe' --root "$root_win" install 'P:\dist\zrbigpack.dat' \
  >"$SCRATCH/install.txt"
echo "  enginectl: $(tr -d '\r' <"$SCRATCH/install.txt" | tail -n 1)"
echo "  installed under $root_win:"
(cd "$root_host" && find . -type f ! -path './Install/*' ! -path './Data/*' | sort | sed 's/^\.\//    /')
echo "  installed state: $(iconv -f UTF-16 -t UTF-8 "$root_host/Install/install.ini" | tr -d '\r' | grep -E '^(ProductList|ComposeList)=' | tr '\n' ' ')"
echo "  run entries:"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' /reg:32 2>/dev/null | tr -d '\r' |
  grep REG_SZ | sed 's/^ */    /'
echo "  the COM server's class key: $(wine reg query 'HKLM\Software\Classes\CLSID\{6C1E0F4A-5B7D-4C1A-9E2F-3A8B7C6D5E41}\InprocServer32' /reg:32 2>/dev/null | tr -d '\r' | grep -o 'REG_SZ.*')"
echo "  the engine log's last lines:"
tr -d '\r' <"$root_host/Data/ZRLog/enginectl.exe.log" | grep -v '^$' | tail -n 5 | sed 's/^/    /'

echo
echo "== 5. The engine uninstalls it"
run_wine 280 'P:\dist\enginectl.exe' --root "$root_win" uninstall-products zr2008_mul \
  >"$SCRATCH/uninstall.txt"
echo "  enginectl: $(tr -d '\r' <"$SCRATCH/uninstall.txt" | tail -n 1)"
left=$(cd "$root_host" && find . -type f ! -path './Install/*' ! -path './Data/*' ! -iname '*.rem' | sort)
if [ -z "$left" ]; then echo "  no product file is left"; else echo "  left: $left"; fi
echo "  run entries left: $(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' /reg:32 2>/dev/null | tr -d '\r' | grep -c REG_SZ)"

echo
echo "== 6. setup.exe silentuninstall with nothing installed (the 10-second exit pause included)"
start=$(date +%s)
run_wine 120 'P:\setup.exe' silentuninstall &
setup_pid=$!
wait "$setup_pid"
echo "  setup.exe ended with exit code $? after $(( $(date +%s) - start )) s"
echo "  afterwards the temporary folder holds: $(ls "$(temp_folder)" | tr '\n' ' ')"
if [ -e "$(temp_folder)/MORVANTA" ]; then echo "  the work folder MORVANTA is still there"; else
  echo "  no work folder MORVANTA is left behind"; fi

echo
echo "== C:\\windows\\ZRLog\\Setup.log"
tr -d '\r' <"$log" | sed 's/^/  /'
