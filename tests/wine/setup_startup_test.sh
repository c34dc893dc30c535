#!/usr/bin/env bash
# The real setup.exe under Wine: what it is, a silent uninstall with nothing
# installed, the single-instance mutex, and the package-missing message.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

setup_exe="$WIN32_BIN/setup.exe"

# PE header: machine i386 (0x14c) and the GUI subsystem (2).
is_32bit_gui() {
  local pe machine subsystem
  pe=$(od -An -t u4 -j 60 -N 4 "$1" | tr -d ' ')
  machine=$(od -An -t x2 -j $((pe + 4)) -N 2 "$1" | tr -d ' ')
  subsystem=$(od -An -t u2 -j $((pe + 24 + 68)) -N 2 "$1" | tr -d ' ')
  [ "$machine" = "014c" ] && [ "$subsystem" = "2" ]
}
check "setup.exe is a 32-bit GUI program" is_32bit_gui "$setup_exe"

# The host shell sees only the low eight bits of a Windows exit code.
exit_code_is() { [ "$1" -eq $(($2 % 256)) ]; }
log_ends_with() { tail -c $((${#1} + 4)) "$2" | tr -d '\r' | head -n 1 | grep -qxF "$1"; }
no_work_folder() { [ ! -e "$(temp_folder)/MORVANTA" ]; }

# --- silent uninstall with nothing installed ---
new_machine startup-silentuninstall
cp "$setup_exe" "$SCRATCH/setup.exe"
start=$(date +%s)
run_wine 120 'P:\setup.exe' silentuninstall
code=$?
elapsed=$(( $(date +%s) - start ))
log="$DRIVE_C/windows/ZRLog/Setup.log"
check "silentuninstall exits 0" [ "$code" -eq 0 ]
check "Setup.log ends with Type 4 Status 1,0" log_ends_with "Type 4 Status 1,0" "$log"
check "Setup.log has the protection line" grep -q "Enable Protect, 1" "$log"
check "no work folder is left" no_work_folder
check "the exit pause lasts 10 seconds by default ($elapsed s)" [ "$elapsed" -ge 10 ]

# --- a second setup while one runs; the first shows package-missing ---
new_machine startup-second-instance
need_display
cp "$setup_exe" "$SCRATCH/setup.exe"
cp "$WIN32_BIN/uidriver.exe" "$SCRATCH/uidriver.exe"
log="$DRIVE_C/windows/ZRLog/Setup.log"
export SETUP_EXIT_PAUSE_MS=0
run_wine 120 'P:\setup.exe' &
first=$!
for _ in $(seq 100); do grep -q "Enable Protect" "$log" 2>/dev/null && break; sleep 0.2; done
run_wine 60 'P:\setup.exe' silentuninstall
second_code=$?
check "second setup ends on its own with 1618 (another setup is running)" \
  exit_code_is "$second_code" 1618
check "second setup ends before parsing its command line (Type 1)" \
  log_ends_with "Type 1 Status 1,0" "$log"
check "second setup did not run its pre-flight" [ "$(grep -c 'Enable Protect' "$log")" -eq 1 ]
box=$(run_wine 60 'P:\uidriver.exe' answer-box 20000 1)
echo "$box"
check "first setup shows the package-missing message" \
  grep -q "text: Installation of the package is not complete!" <<<"$box"
wait "$first"
check "first setup ends after the message with 1603 (failure)" exit_code_is $? 1603
check "first setup logs Type 1 Status 1,0" log_ends_with "Type 1 Status 1,0" "$log"
check "first setup leaves no work folder" no_work_folder

finish
