#!/usr/bin/env bash
# The product stand-ins answer their command words, registration calls, the
# close protocol and the uninstall export as the engine expects.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

new_machine standins
for f in ZrComSvc.dll ZrDriver.dll ZrAgent.exe ZrMonitor.exe ZrTray.exe; do
  cp "$WIN32_BIN/$f" "$SCRATCH/"
done
journal() { tr -d '\r' <"$(temp_folder)/MorvantaStandIns.log" 2>/dev/null; }
key_exists() { wine reg query "$1" /reg:32 >/dev/null 2>&1; }
wait_journal() {
  for _ in $(seq 100); do journal | grep -qxF "$1" && return 0; sleep 0.1; done
  return 1
}
com_key='HKLM\Software\Classes\CLSID\{6C1E0F4A-5B7D-4C1A-9E2F-3A8B7C6D5E41}\InprocServer32'

run_wine 60 regsvr32 /s 'P:\ZrComSvc.dll'
check "DllRegisterServer writes the class key" key_exists "$com_key"
run_wine 60 regsvr32 /s /u 'P:\ZrComSvc.dll'
check "DllUnregisterServer removes it" bash -c "! wine reg query '$com_key' /reg:32 >/dev/null 2>&1"

run_wine 60 'P:\ZrAgent.exe' -RegServer
check "ZrAgent -RegServer writes its class key" key_exists 'HKLM\Software\Classes\Morvanta.Agent'
run_wine 60 'P:\ZrAgent.exe' -Start
check "ZrAgent -Start leaves a resident instance running" wait_journal "ZrAgent.exe running"
run_wine 60 'P:\ZrAgent.exe' -Stop
check "ZrAgent -Stop ends it" wait_journal "ZrAgent.exe ended"
run_wine 60 'P:\ZrAgent.exe' -UnRegServer
check "ZrAgent -UnRegServer removes its class key" \
  bash -c "! wine reg query 'HKLM\\Software\\Classes\\Morvanta.Agent' /reg:32 >/dev/null 2>&1"

run_wine 120 'P:\ZrMonitor.exe' &
monitor=$!
wait_journal "ZrMonitor.exe running"
run_wine 60 'P:\ZrMonitor.exe' ZrMonitor.exe -close
check "ZrMonitor closes on request and acknowledges" wait_journal "ZrMonitor.exe closed"
wait "$monitor"

run_wine 120 'P:\ZrTray.exe' &
tray=$!
wait_journal "ZrTray.exe running"
run_wine 60 'P:\ZrTray.exe' ZrTray.exe -close
sleep 1
check "ZrTray ignores the close request" kill -0 "$tray"
check "ZrTray did not acknowledge" bash -c "! grep -q 'ZrTray.exe closed' '$(temp_folder)/MorvantaStandIns.log'"
kill "$tray" 2>/dev/null

run_wine 60 rundll32 'P:\ZrDriver.dll,UnInstall'
check "ZrDriver's UnInstall export runs" wait_journal "ZrDriver.dll uninstall"

echo "journal:"
journal | sed 's/^/  /'
finish
