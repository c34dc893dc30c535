#!/usr/bin/env bash
# The engine's foundations under Wine: the settings hive of Quillbase.dll seen
# by two processes, the system mask of the 32-bit setup on the 64-bit prefix,
# a 64-bit system file reaching system32 with redirection off, and the
# file-valid records in the real registry.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

new_machine engine-foundations
cp "$WIN32_BIN/engine_probe.exe" "$WIN32_BIN/Quillbase.dll" "$SCRATCH/"
probe() { run_wine 60 'P:\engine_probe.exe' "$@" 2>/dev/null | tr -d '\r'; }
has_line() { grep -qxF "$1" <<<"$2"; }

# --- the hive across processes ---
out=$(probe hive-write)
echo "$out"
check "hive values are written" has_line "setfilemap=1" "$out"
out=$(probe hive-read)
echo "$out"
check "another process reads the mapped name" has_line "mapped=a_1.dll" "$out"
check "another process reads the DWORD Language" has_line "language=0x804" "$out"
hive_file=$(find "$DRIVE_C" -path '*MorVanta/Hive/LocalMachine.hive' | head -n 1)
check "the store lies in the all-users hive folder ($hive_file)" [ -s "$hive_file" ]
out=$(probe hive-delete)
check "the mapping is deleted" has_line "deleted=1" "$out"
out=$(probe hive-read)
check "the delete is seen at once by the next process" has_line "mapped=a.dll" "$out"
check "the other value stays" has_line "language=0x804" "$out"

# --- the system mask ---
out=$(probe osmask)
echo "$out"
check "the 32-bit setup sees a 64-bit system" has_line "wow64=1" "$out"
check "GetOsMask is 0x400 on the 64-bit prefix" has_line "osmask=0x400" "$out"

# --- 64-bit system files ---
out=$(probe system64 EngProbe64.sys)
echo "$out"
check "the 64-bit file resolves to the 64-bit system folder" has_line "x64_system64=1" "$out"
check "the 64-bit file is written" has_line "x64_error=0" "$out"
check "the 64-bit file lies in system32" [ -f "$DRIVE_C/windows/system32/EngProbe64.sys" ]
check "the 64-bit file is not in syswow64" [ ! -e "$DRIVE_C/windows/syswow64/EngProbe64.sys" ]
check "the 32-bit file lies in syswow64" [ -f "$DRIVE_C/windows/syswow64/EngProbe64.sys.x86" ]
check "the 32-bit file is not in system32" [ ! -e "$DRIVE_C/windows/system32/EngProbe64.sys.x86" ]

# --- file-valid records ---
out=$(probe filevalid)
check "the file reads as invalid" has_line "valid=0" "$out"
wineserver -w  # the registry reaches system.reg when the server ends
check "FileValid lies under Wow6432Node in the real registry" \
  grep -qF '[Software\\Wow6432Node\\Morvanta\\FileValid]' "$WINEPREFIX/system.reg"
# The value lines of the FileValid key in system.reg.
file_valid_values() {
  sed -n '/^\[Software\\\\Wow6432Node\\\\Morvanta\\\\FileValid\]/,/^$/p' "$WINEPREFIX/system.reg"
}
check "the record is the DWORD 0" grep -qxF '"Kernel-Scan.dll"=dword:00000000' <(file_valid_values)

finish
