#!/usr/bin/env bash
# The engine end to end through enginectl.exe and the sample product with the
# built stand-ins: a first install, an update of one file, a file held open by
# a running program, a newer package without a compose, a second product
# sharing composes, and the uninstall of both.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

new_machine engine-e2e
mkdir -p "$SCRATCH/dist"
src="$SCRATCH/src"
cp -r "$project_root/fixtures/sample-product" "$src"
cp "$WIN32_BIN/ZrAgent.exe" "$src/files/Kernel/"
cp "$WIN32_BIN/ZrComSvc.dll" "$WIN32_BIN/ZrDriver.dll" "$src/files/Scanner/"
cp "$WIN32_BIN/ZrMonitor.exe" "$WIN32_BIN/ZrTray.exe" "$src/files/Monitor/"
cp "$WIN32_BIN/enginectl.exe" "$WIN32_BIN/pkgtool.exe" "$SCRATCH/dist/"

root="$SCRATCH/Morvanta AV"
win_root='P:\Morvanta AV\'
log="$root/Data/ZRLog/enginectl.exe.log"
out="$SCRATCH/out"
mkdir -p "$out"
com_key='HKLM\Software\Classes\CLSID\{6C1E0F4A-5B7D-4C1A-9E2F-3A8B7C6D5E41}\InprocServer32'
agent_key='HKLM\Software\Classes\Morvanta.Agent'
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'

build_package() {  # SOURCE-DIR NAME
  run_wine 120 'P:\dist\pkgtool.exe' package build "P:\\$1" "P:\\dist\\$2.dat" >/dev/null
}
# enginectl ARGS...: output in $out/<n>.txt, the engine log lines of this run in $out/<n>.log.
runs=0
enginectl() {
  runs=$((runs + 1))
  local before=0
  [ -f "$log" ] && before=$(wc -l <"$log")
  # Into a file, not a pipe: a program the engine starts may keep the output
  # open long after enginectl has ended.
  run_wine 280 'P:\dist\enginectl.exe' --root "$win_root" "$@" >"$out/$runs.raw"
  tr -d '\r' <"$out/$runs.raw" >"$out/$runs.txt"
  tail -n +"$((before + 1))" "$log" 2>/dev/null | tr -d '\r' >"$out/$runs.log"
}
last_result() { tail -n 1 "$out/$runs.txt"; }
key_exists() { wine reg query "$1" /reg:32 >/dev/null 2>&1; }
no_key() { ! key_exists "$1"; }
run_value() { wine reg query "$run_key" /v "$1" /reg:32 2>/dev/null | tr -d '\r' | grep -q "$1"; }
no_run_value() { ! run_value "$1"; }
ini_value() {  # FILE KEY: the value of KEY in a UTF-16 INI file
  iconv -f UTF-16 -t UTF-8 "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^$2=//p" | head -n 1
}
journal() { tr -d '\r' <"$(temp_folder)/MorvantaStandIns.log" 2>/dev/null; }
wait_journal() {
  for _ in $(seq 100); do journal | grep -qxF "$1" && return 0; sleep 0.1; done
  return 1
}
same() { cmp -s "$1" "$2"; }
# The product description's text, for editing.
product_text() { tr -d '\r' <"$src/zr2008_mul.ini"; }

# --- 1. first install ---
build_package src v1
check "the package builds" [ -f "$SCRATCH/dist/v1.dat" ]
enginectl install 'P:\dist\v1.dat'
check "the first install succeeds" [ "$(last_result)" = "result 0" ]
while read -r source target; do
  check "installed $target" same "$src/files/$source" "$root/$target"
done <<'EOF'
Kernel/ZRCore.exe Kernel/ZRCore.exe
Kernel/Kernel.dll Kernel/Kernel.dll
Kernel/drivers/ZRFlt.sys Kernel/drivers/ZRFlt.sys
Kernel/ZrAgent.exe Kernel/ZrAgent.exe
Skinlet/Skinlet.dll Skinlet.dll
Scanner/ZRScan.exe Scanner/ZRScan.exe
Scanner/ScanPS.dll Scanner/ScanPS.dll
Scanner/data/virus.def Scanner/data/virus.def
Scanner/ZrComSvc.dll Scanner/ZrComSvc.dll
Scanner/ZrDriver.dll Scanner/ZrDriver.dll
Monitor/ZRMon.exe Monitor/ZRMon.exe
Monitor/ZrMonitor.exe Monitor/ZrMonitor.exe
Monitor/ZrTray.exe Monitor/ZrTray.exe
Lang0409/ui0409.dll Lang/ui0409.dll
Lang0804/ui0804.dll Lang/ui0804.dll
EOF
# Its Dest is "$SYSTEM32" without a backslash, which joins folder and name as
# they are (and the package builder refuses a Dest ending in a backslash).
check "the system-folder file lands where its Dest puts it" \
  same "$src/files/Kernel/ZRHook.dll" "$DRIVE_C/windows/syswow64/ZRHook.dll"
check "the COM server is registered" key_exists "$com_key"
check "ZrAgent is registered with -RegServer" key_exists "$agent_key"
# ZRFlt.sys carries the restart property: the first install asks for a
# restart and starts no program.
check "the first install asks for a restart" grep -qx "operation result 0 restart 1" "$out/$runs.txt"
check "no program is started before the restart" bash -c "! grep -q -- '-Start' '$out/$runs.log'"
check "the run entry of ZrTray.exe is written" run_value ZrTray.exe
check "the run entry of ZRMon.exe is written" run_value ZRMon.exe
check "the product is recorded" [ "$(ini_value "$root/Install/install.ini" ProductList)" = zr2008_mul ]
composes=$(ini_value "$root/Install/install.ini" ComposeList)
for compose in Kernel Skinlet Scanner Monitor Lang0409 Lang0804; do
  check "compose $compose is recorded" grep -qw "$compose" <<<"$composes"
  check "the description of $compose is kept" [ -f "$root/Install/Compose/$compose.ini" ]
done
check "no Type 2 compose is recorded" bash -c "! grep -qwE 'AntiVirus|Lang' <<<'${composes//Lang0/X}'"
check "the product description is kept" [ -f "$root/Install/Product/zr2008_mul.ini" ]
check "no scratch file is left" [ -z "$(ls -A "$root/Temp" 2>/dev/null)" ]

# --- 2. one changed file ---
printf 'version 2\r\n' >>"$src/files/Lang0409/ui0409.dll"
build_package src v2
enginectl install 'P:\dist\v2.dat'
check "the update succeeds" [ "$(last_result)" = "result 0" ]
check "only the changed file is copied" \
  [ "$(grep '^file 0 ' "$out/$runs.txt")" = 'file 0 P:\Morvanta AV\Lang\ui0409.dll' ]
check "the changed file is in place" same "$src/files/Lang0409/ui0409.dll" "$root/Lang/ui0409.dll"
check "the engine log shows one copy" [ "$(grep -c 'msg ,CopyFile tofile=' "$out/$runs.log")" = 1 ]

# --- 3. a file held open by its running program ---
run_wine 280 'P:\Morvanta AV\Monitor\ZrTray.exe' &
tray=$!
check "ZrTray.exe runs from its installed place" wait_journal "ZrTray.exe running"
printf 'tray version 3' >>"$src/files/Monitor/ZrTray.exe"
printf 'agent version 3' >>"$src/files/Kernel/ZrAgent.exe"
build_package src v3
enginectl install 'P:\dist\v3.dat'
check "the install over the running program succeeds" [ "$(last_result)" = "result 0" ]
check "the renamed file needs no restart" grep -qx "operation result 0 restart 0" "$out/$runs.txt"
check "the changed ZrAgent.exe is stopped, registered and started" \
  grep -q 'ZrAgent.exe -Start   success' "$out/$runs.log"
check "ZrAgent runs again" wait_journal "ZrAgent.exe running"
check "ZrAgent is registered" key_exists "$agent_key"
check "the engine asked ZrTray.exe to close" grep -q 'ZrTray.exe ZrTray.exe -close' "$out/$runs.log"
check "the locked file went the rename path" \
  grep -q 'msg ,Rename and restart Delete File tofile=.*\.rem fromfile=.*ZrTray.exe ok!' "$out/$runs.log"
check "the new ZrTray.exe is in place" same "$src/files/Monitor/ZrTray.exe" "$root/Monitor/ZrTray.exe"
rem=$(ls "$root/Monitor/" | grep -i '\.rem$' | head -n 1)
check "the old copy waits under a .rem name" [ -n "$rem" ]
pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
  /v PendingFileRenameOperations 2>/dev/null | tr -d '\r')
# The delayed move names the .rem file by its short path (ZRTR~XYZ.REM).
check "its deletion is scheduled for the restart" \
  grep -qiE 'Monitor\\[^\\]*\.rem' <<<"$pending"
kill "$tray" 2>/dev/null
wine taskkill /f /im ZrTray.exe >/dev/null 2>&1
wait "$tray" 2>/dev/null

# --- 4. a newer package without the Monitor compose ---
product_text | sed -e 's/^all=\(.*\),Monitor,/all=\1,/' -e 's/^default=\(.*\),Monitor,/default=\1,/' \
  >"$SCRATCH/product.ini"
cp "$SCRATCH/product.ini" "$src/zr2008_mul.ini"
check "the new description drops Monitor" bash -c "! grep -q '^all=.*Monitor' '$src/zr2008_mul.ini'"
build_package src v4
enginectl install 'P:\dist\v4.dat'
check "the install of the newer package succeeds" [ "$(last_result)" = "result 0" ]
for file in ZRMon.exe ZrMonitor.exe ZrTray.exe; do
  check "the removed compose's $file is gone" [ ! -e "$root/Monitor/$file" ]
done
check "Monitor is no longer recorded" \
  bash -c "! grep -qw Monitor <<<'$(ini_value "$root/Install/install.ini" ComposeList)'"
check "its description is gone" [ ! -e "$root/Install/Compose/Monitor.ini" ]
check "its run entries are gone" bash -c "! wine reg query '$run_key' /v ZrTray.exe /reg:32 >/dev/null 2>&1"
check "the other composes stay" same "$src/files/Scanner/ZrComSvc.dll" "$root/Scanner/ZrComSvc.dll"

# --- 5. a second product sharing Kernel and Skinlet ---
lite="$SCRATCH/lite"
mkdir -p "$lite/compose" "$lite/files"
printf '[Version]\r\nCurrentVer=1\r\nProductID=2\r\n[HaveCompose]\r\nall=Kernel,Skinlet\r\n[Kernel]\r\nType=1\r\n[Skinlet]\r\nType=1\r\n' \
  >"$lite/zr2008_lite.ini"
printf '[Main]\r\nLangID=0\r\n' >"$lite/Setup_zr2008_lite.ini"
cp "$src/compose/Kernel.ini" "$src/compose/Skinlet.ini" "$lite/compose/"
cp -r "$src/files/Kernel" "$src/files/Skinlet" "$lite/files/"
build_package lite lite
enginectl install 'P:\dist\lite.dat'
check "the second product installs" [ "$(last_result)" = "result 0" ]
check "both products are recorded" \
  [ "$(ini_value "$root/Install/install.ini" ProductList)" = "zr2008_mul,zr2008_lite" ]

# --- 6. uninstalling the first product keeps the shared composes ---
# ZrDriver's uninstall export faults this time, as a broken library would.
MORVANTA_STANDIN_FAULT=ZrDriver.dll enginectl uninstall-products zr2008_mul
check "the uninstall succeeds" [ "$(last_result)" = "result 0" ]
check "the fault in ZrDriver's export is logged" grep -q "catch error UninstallDll" "$out/$runs.log"
for compose in Kernel Skinlet; do
  check "the shared compose $compose is kept and logged" \
    grep -q "msg, compose have other product use, so can not delete composename=$compose" "$out/$runs.log"
done
check "Kernel's files stay" [ -f "$root/Kernel/ZrAgent.exe" ] && [ -f "$root/Skinlet.dll" ]
check "ZrAgent stays registered" key_exists "$agent_key"
check "the Scanner files are gone" [ ! -e "$root/Scanner" ]
check "the Lang files are gone" [ ! -e "$root/Lang" ]
check "the COM server is unregistered" no_key "$com_key"
check "ZrDriver's uninstall export ran and faulted" wait_journal "ZrDriver.dll faulting"
check "only the second product is recorded" \
  [ "$(ini_value "$root/Install/install.ini" ProductList)" = zr2008_lite ]
check "only the shared composes are recorded" \
  [ "$(ini_value "$root/Install/install.ini" ComposeList | tr ',' '\n' | sort | paste -sd,)" = "Kernel,Skinlet" ]
check "the first product's description is gone" [ ! -e "$root/Install/Product/zr2008_mul.ini" ]

# --- 7. uninstalling the last product leaves nothing behind ---
enginectl uninstall-products zr2008_lite
check "the last uninstall succeeds" [ "$(last_result)" = "result 0" ]
check "ZrAgent was stopped" wait_journal "ZrAgent.exe ended"
leftover=$(cd "$root" && find . -type f ! -path './Data/*' ! -path './Install/install.ini' \
  ! -path './Install/update.ini' ! -iname '*.rem' | sort)
check "no installed file is left" [ -z "$leftover" ]
[ -n "$leftover" ] && echo "left: $leftover"
check "no system-folder file is left" [ ! -e "$DRIVE_C/windows/syswow64/ZRHook.dll" ]
check "no registration is left" no_key "$agent_key"
check "no run entry is left" no_run_value ZRMon.exe
check "no product is recorded" [ -z "$(ini_value "$root/Install/install.ini" ProductList)" ]
check "no compose is recorded" [ -z "$(ini_value "$root/Install/install.ini" ComposeList)" ]
check "no language group is recorded" [ -z "$(ini_value "$root/Install/install.ini" LangGroup)" ]
valid=$(wine reg query 'HKLM\Software\Morvanta\FileValid' /reg:32 2>/dev/null | tr -d '\r' | grep -c REG_DWORD)
check "no file-valid record is left ($valid)" [ "$valid" -eq 0 ]

# With every program ended, the server writes the registry to the prefix's files.
timeout 60 wineserver -w
check "system.reg holds the scheduled deletion of the .rem file" \
  bash -c "grep -A1 PendingFileRenameOperations '$WINEPREFIX/system.reg' | grep -qiE 'Monitor[\\\\]+[^\\\\]*\.rem'"

finish
