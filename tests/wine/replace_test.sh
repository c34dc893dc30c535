#!/usr/bin/env bash
# File replacement and registration against the real stand-ins: a COM server
# registered in process, both residents through the close protocol, a running
# program's file replaced through the ".rem" rename with the deletion left in
# PendingFileRenameOperations, and a compose library's uninstall export.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

new_machine replace
cp "$WIN32_BIN/replace_probe.exe" "$WIN32_BIN/Quillbase.dll" "$SCRATCH/"
mkdir -p "$SCRATCH/root/bin" "$SCRATCH/root/drv" "$SCRATCH/work"
for f in ZrComSvc.dll ZrMonitor.exe ZrTray.exe; do cp "$WIN32_BIN/$f" "$SCRATCH/root/bin/"; done
cp "$WIN32_BIN/ZrDriver.dll" "$SCRATCH/root/drv/"
probe() { run_wine 90 'P:\replace_probe.exe' "$@" 2>/dev/null | tr -d '\r'; }
has_line() { grep -qxF "$1" <<<"$2"; }
journal() { tr -d '\r' <"$(temp_folder)/MorvantaStandIns.log" 2>/dev/null; }
wait_journal() {
  for _ in $(seq 100); do journal | grep -qxF "$1" && return 0; sleep 0.1; done
  return 1
}
com_key='HKLM\Software\Classes\CLSID\{6C1E0F4A-5B7D-4C1A-9E2F-3A8B7C6D5E41}'
key_exists() { wine reg query "$1" /reg:32 >/dev/null 2>&1; }

out=$(probe root 'P:\root\')
check "the install root is written" has_line "root_error=0" "$out"

# --- in-process registration ---
out=$(probe register 'P:\root\bin\ZrComSvc.dll')
check "DllRegisterServer succeeds in process" has_line "registered=1" "$out"
check "the server's class key is there" key_exists "$com_key"
out=$(probe unregister 'P:\root\bin\ZrComSvc.dll')
check "DllUnregisterServer succeeds in process" has_line "registered=1" "$out"
check "the class key is gone" bash -c "! wine reg query '$com_key' /reg:32 >/dev/null 2>&1"

# --- the close protocol ---
run_wine 120 'P:\root\bin\ZrMonitor.exe' &
monitor=$!
wait_journal "ZrMonitor.exe running"
out=$(probe close ZrMonitor.exe 'P:\root\bin\ZrMonitor.exe')
echo "$out"
check "ZrMonitor: the close request is started" has_line "started=1" "$out"
check "ZrMonitor: closed on request (atom seen)" has_line "closed=1" "$out"
check "ZrMonitor acknowledged in its journal" wait_journal "ZrMonitor.exe closed"
wait "$monitor"

run_wine 120 'P:\root\bin\ZrTray.exe' &
tray=$!
wait_journal "ZrTray.exe running"
out=$(probe close ZrTray.exe 'P:\root\bin\ZrTray.exe')
echo "$out"
check "ZrTray: the close request is started" has_line "started=1" "$out"
check "ZrTray: not closed" has_line "closed=0" "$out"
waited=$(sed -n 's/^waited_s=//p' <<<"$out")
check "ZrTray: the full 10 s were waited ($waited s)" [ "${waited:-0}" -ge 9 ]
check "ZrTray still runs" kill -0 "$tray"

# --- replacing the running program's own file ---
printf 'new tray' >"$SCRATCH/work/ZrTray.new"
out=$(probe replace ZrTray.exe bin 'P:\work\ZrTray.new')
echo "$out"
check "ReplaceFiles succeeds" has_line "result=0" "$out"
check "no restart is needed for a renamed file" has_line "need_restart=0" "$out"
check "the new file is in place now" bash -c "[ \"\$(cat '$SCRATCH/root/bin/ZrTray.exe')\" = 'new tray' ]"
rem=$(ls "$SCRATCH/root/bin/" | grep -i '^ZrTray\.exe_.*\.rem$' | head -n 1)
check "the running file was renamed to a .rem name ($rem)" [ -n "$rem" ]
check "the .rem file is the old program" cmp -s "$SCRATCH/root/bin/$rem" "$WIN32_BIN/ZrTray.exe"
kill "$tray" 2>/dev/null
wineserver -k 2>/dev/null
wineserver -w
# PendingFileRenameOperations as text, one name a line, from system.reg
# (written as hex(7) bytes or as a str(7) string, by Wine's version).
pending_renames() {
  python3 - "$WINEPREFIX/system.reg" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read().replace("\\\n", "")
m = re.search(r'"PendingFileRenameOperations"=hex\(7\):([0-9a-f,\s]*)', text)
if m:
    data = bytes(int(b, 16) for b in re.findall(r"[0-9a-f]{2}", m.group(1))).decode("utf-16-le")
else:
    m = re.search(r'"PendingFileRenameOperations"=str\(7\):"((?:[^"\\]|\\.)*)"', text)
    data = m.group(1).encode().decode("unicode_escape") if m else ""
print("\n".join(s for s in data.split("\0") if s))
PY
}
renames=$(pending_renames)
echo "pending renames:"
sed 's/^/  /' <<<"$renames"
check "system.reg holds PendingFileRenameOperations" grep -q 'PendingFileRenameOperations' "$WINEPREFIX/system.reg"
check "the .rem file is scheduled for deletion" grep -qi '^\\??\\P:\\root\\bin\\.*\.rem$' <<<"$renames"
run_wine 60 wineboot -r >/dev/null 2>&1
wineserver -w
check "the restart deleted the .rem file" [ ! -e "$SCRATCH/root/bin/$rem" ]
check "the new program stays" bash -c "[ \"\$(cat '$SCRATCH/root/bin/ZrTray.exe')\" = 'new tray' ]"

# --- a compose library's uninstall export ---
out=$(probe uninstall ZrDriver.dll drv)
echo "$out"
check "ZrDriver's UnInstall ran" wait_journal "ZrDriver.dll uninstall"
check "its answer 1 asks for a restart" has_line "need_restart=1" "$out"

# --- the file guard accepts the setup as a safe process ---
mkdir -p "$SCRATCH/root/fm" "$SCRATCH/root/Install/Compose"
cp "$WIN32_BIN/Vaultix.dll" "$SCRATCH/root/fm/"
{ printf '\xff\xfe'; printf '[Version]\r\nPath=fm\r\n' | iconv -f UTF-8 -t UTF-16LE; } \
  >"$SCRATCH/root/Install/Compose/ZRFileMon.ini"
out=$(probe safe-process 4)
echo "$out"
check "the guard object from Vaultix.dll accepts the process" has_line "accepted=1 remembered=1" "$out"
check "it was handed the kind and this process" wait_journal "Vaultix.dll known-safe 4 1"
check "it was asked once" [ "$(journal | grep -c 'Vaultix.dll known-safe')" -eq 1 ]

echo "journal:"
journal | sed 's/^/  /'
finish
