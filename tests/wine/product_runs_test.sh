#!/usr/bin/env bash
# The product runs of the real setup under Wine, with the sample product and
# the built stand-ins: ZrInstall.exe silentinstall installing the product
# completely (and none of the steps only a plain start takes), an update over
# an older version, setup.exe silentuninstall removing everything; a plain
# start of a silent setup file taking those steps too; the refusals for an
# unsupported system and a conflicting product, and a second setup while one
# runs.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

: "${PKGTOOL:=$project_root/build/native/bin/pkgtool}"
# Without the pause every run would wait 10 s for its notification.
export SETUP_EXIT_PAUSE_MS=0

sample_key='HKLM\Software\MorvantaSample'
user_key='HKCU\Software\MorvantaSample'
product_key='HKLM\Software\Morvanta'
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'

# --- the packages, built on the host in the first machine's scratch folder ---
new_machine product-runs-silent
stage=$SCRATCH
src="$stage/src"
cp -r "$project_root/fixtures/sample-product" "$src"
cp "$WIN32_BIN/ZrAgent.exe" "$src/files/Kernel/"
cp "$WIN32_BIN/ZrComSvc.dll" "$WIN32_BIN/ZrDriver.dll" "$src/files/Scanner/"
cp "$WIN32_BIN/ZrMonitor.exe" "$WIN32_BIN/ZrTray.exe" "$src/files/Monitor/"
# The setup copies it into the system folder before the engine needs it.
cp "$WIN32_BIN/Quillbase.dll" "$src/ZrUpdatePack/"
# The install folder's decoration, which only a plain start puts in place.
printf '[.ShellClassInfo]\r\nIconResource=ZrXP.ico,0\r\n' >"$src/ZrUpdatePack/DesktopZR.ini"
printf 'icon of the install folder' >"$src/ZrUpdatePack/ZrXP.ico"

setup_file=Setup_zr2008_mul.ini
# main_switch FILE KEY VALUE: sets KEY of [Main] in a setup file (UTF-8, CR LF).
main_switch() {
  sed -i -e "/^$2=/d" -e "s/^\[Main\]\r\?$/&\n$2=$3\r/" "$1"
}
# A silent setup file with a registry script: three values to write (a path
# under the install folder, a number, a plain text for the user) and two
# removals.
main_switch "$src/$setup_file" IsSilent 1
printf '%s\r\n' '' '[InstallReg]' 'count=3' \
  'HKEY1=HKEY_LOCAL_MACHINE' 'Reg1=Software\MorvantaSample' 'Key1=Home' 'Kind1=String' \
  'IsAddMainPath1=0' 'String1=\Kernel\ZRCore.exe' \
  'HKEY2=HKEY_LOCAL_MACHINE' 'Reg2=Software\MorvantaSample' 'Key2=Level' 'Kind2=DWORD' 'String2=7' \
  'HKEY3=HKEY_CURRENT_USER' 'Reg3=Software\MorvantaSample' 'Key3=Mode' 'Kind3=String' \
  'IsAddMainPath3=1' 'String3=plain' \
  '' '[UnInstallReg]' 'count=2' \
  'HKEY1=HKEY_LOCAL_MACHINE' 'Reg1=Software\MorvantaSample' 'Kind1=Key' \
  'HKEY2=HKEY_CURRENT_USER' 'Reg2=Software\MorvantaSample' 'Key2=Mode' 'Kind2=Value' \
  >>"$src/$setup_file"

# The variants: each a copy of the source with one change.
variant() {  # NAME: a copy of the source in $stage/NAME
  rm -rf "${stage:?}/$1"
  cp -r "$src" "$stage/$1"
}
variant v2  # English texts changed, their compose raised to version 2
printf 'version 2\r\n' >>"$stage/v2/files/Lang0409/ui0409.dll"
sed -i 's/^CurVersion=1/CurVersion=2/' "$stage/v2/compose/Lang0409.ini"
variant win9x  # only for the Windows 95 family
main_switch "$stage/win9x/$setup_file" SupportOS 1
variant mutex  # refuses to go beside any installed zr2008 edition
main_switch "$stage/mutex/$setup_file" MutexProduct zr2008
# Install folders without the maker's name, one of them with names the ANSI
# code page of an English system cannot hold.
bench_folder='BenchProduct'
wide_folder='Ωμέγα 安全'
variant bench
main_switch "$stage/bench/$setup_file" InstallFolder "$bench_folder"
variant wide
main_switch "$stage/wide/$setup_file" InstallFolder "$wide_folder"

build_bundle() {  # SOURCE-DIR NAME: $stage/dist/NAME/ZrInstall.exe
  local dist="$stage/dist/$2"
  mkdir -p "$dist"
  "$PKGTOOL" package build "$1" "$dist/zrbigpack.dat" >/dev/null &&
    "$PKGTOOL" bundle create "$dist/ZrInstall.exe" "$WIN32_BIN/setup.exe" "$dist/zrbigpack.dat" \
      >/dev/null
}
for name in v2 win9x mutex bench wide; do
  check "the $name package builds" build_bundle "$stage/$name" "$name"
done
check "the v1 package builds" build_bundle "$src" v1

# --- helpers over one machine ---
# prepare_machine: the current machine gets the packages and the programs in P:.
prepare_machine() {
  [ -d "$SCRATCH/dist" ] || cp -r "$stage/dist" "$SCRATCH/dist"
  cp "$WIN32_BIN/uidriver.exe" "$WIN32_BIN/setup.exe" "$SCRATCH/"
  setup_log="$DRIVE_C/windows/ZRLog/Setup.log"
  install_dir="$DRIVE_C/Program Files (x86)/Morvanta"
  menu_dir=$(find "$DRIVE_C" -type d -path '*Start Menu/Programs' |
    grep -iv '/users/[^/]*/AppData\|/users/[^/]*/Start Menu' | head -n 1)
  desktop_dir="$DRIVE_C/users/Public/Desktop"
  out="$SCRATCH/out"
  mkdir -p "$out"
  runs=0
}

# start_setup PROGRAM [ARGUMENT]: starts a setup run in the background.
start_setup() {
  runs=$((runs + 1))
  log_before=0
  [ -f "$setup_log" ] && log_before=$(wc -l <"$setup_log")
  # The decompress dialog is known by this run's work folder (decompress_done).
  rm -rf "$(temp_folder)/MORVANTA"
  # Into a file, not a pipe: programs the engine starts may keep it open.
  run_wine 300 'P:\uidriver.exe' run "$@" >"$out/$runs.raw" &
  setup_pid=$!
}
# end_setup: waits for the run; its exit code in $code, its Setup.log lines
# in $out/<run>.log.
end_setup() {
  wait "$setup_pid"
  code=$(tr -d '\r' <"$out/$runs.raw" | sed -n 's/^exit //p')
  tail -n +"$((log_before + 1))" "$setup_log" 2>/dev/null | tr -d '\r' | grep -v '^$' \
    >"$out/$runs.log"
  echo "run $runs: exit ${code:-none}; $(grep '^Type ' "$out/$runs.log" | tail -n 1)"
}
run_setup() { start_setup "$@"; end_setup; }

# The last "Type <mode> Status <status>,<result>" line of the run.
run_ended() { [ "$(grep '^Type ' "$out/$runs.log" | tail -n 1)" = "$1" ]; }
run_logged() { grep -qF -- "$1" "$out/$runs.log"; }
exit_is() {
  local expected
  for expected; do [ "$code" = "$expected" ] && return 0; done
  return 1
}

# A plain start shows the decompress dialog first; its work folder appears
# while the dialog is up. Answers are only given once it is gone, so that
# they reach the message box and not the dialog.
decompress_done() {
  local folder
  folder="$(temp_folder)/MORVANTA/style"
  for _ in $(seq 300); do [ -d "$folder" ] && break; sleep 0.1; done
  run_wine 120 'P:\uidriver.exe' wait-gone 'Morvanta Setup' 100000 >/dev/null
}
answer_box() {  # BUTTON: answers the next message box; its title and text in $box
  box=$(run_wine 120 'P:\uidriver.exe' answer-box 60000 "$1" | tr -d '\r')
  echo "$box"
}

# ini_dump FILE: an INI document, UTF-8 (as in the source tree) or UTF-16
# (as the setup saves it), in the layout pkgtool prints.
ini_dump() {
  local file=$1
  if [ "$(head -c 2 "$file" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != fffe ]; then
    iconv -f UTF-8 -t UTF-16LE "$1" >"$SCRATCH/ini16.ini" 2>/dev/null || return 1
    file="$SCRATCH/ini16.ini"
  fi
  "$PKGTOOL" ini dump "$file" 2>/dev/null | tr -d '\r'
}
# ini_value FILE SECTION KEY: a value of an INI document.
ini_value() {
  ini_dump "$1" |
    awk -v s="[$2]" -v k="$3" '/^\[/ {in_s = tolower($0) == tolower(s); next}
      in_s && index($0, k "=") == 1 {print substr($0, length(k) + 2); exit}'
}
installed_ini() { ini_value "$(host_path "$install_dir" "$1")" "$2" "$3"; }

reg_value() {  # KEY NAME: the data of a value in the 32-bit view; fails when missing
  local line
  line=$(wine reg query "$1" /v "$2" /reg:32 2>/dev/null | tr -d '\r' | grep -i "^ *$2 ") || return 1
  sed -E 's/^ *[^ ]+ +REG_[A-Z_]+ *//' <<<"$line"
}
has_value() { reg_value "$1" "$2" >/dev/null; }
no_value() { ! has_value "$1" "$2"; }
key_exists() { wine reg query "$1" /reg:32 >/dev/null 2>&1; }
no_key() { ! key_exists "$1"; }
same() { cmp -s "$1" "$2"; }
same_text() { [ "$(tr 'A-Z' 'a-z' <<<"$1")" = "$(tr 'A-Z' 'a-z' <<<"$2")" ]; }

# The product's files as the engine maps them: source under files/, target
# under the install folder.
product_files=(
  Kernel/ZRCore.exe:Kernel/ZRCore.exe
  Kernel/Kernel.dll:Kernel/Kernel.dll
  Kernel/drivers/ZRFlt.sys:Kernel/drivers/ZRFlt.sys
  Kernel/ZrAgent.exe:Kernel/ZrAgent.exe
  Skinlet/Skinlet.dll:Skinlet.dll
  Scanner/ZRScan.exe:Scanner/ZRScan.exe
  Scanner/ScanPS.dll:Scanner/ScanPS.dll
  Scanner/data/virus.def:Scanner/data/virus.def
  Scanner/ZrComSvc.dll:Scanner/ZrComSvc.dll
  Scanner/ZrDriver.dll:Scanner/ZrDriver.dll
  Monitor/ZRMon.exe:Monitor/ZRMon.exe
  Monitor/ZrMonitor.exe:Monitor/ZrMonitor.exe
  Monitor/ZrTray.exe:Monitor/ZrTray.exe
  Lang0409/ui0409.dll:Lang/ui0409.dll
)
# files_installed SOURCE-DIR: every product file is the source's; lists the others.
files_installed() {
  local pair differ=""
  for pair in "${product_files[@]}"; do
    same "$1/files/${pair%%:*}" "$install_dir/${pair#*:}" || differ+=" ${pair#*:}"
  done
  same "$1/files/Kernel/ZRHook.dll" "$DRIVE_C/windows/syswow64/ZRHook.dll" || differ+=" ZRHook.dll"
  [ -z "$differ" ] || echo "differ:$differ"
  [ -z "$differ" ]
}
# The product's links in the all-users menu and on the all-users desktop.
links=(
  "menu_dir/Morvanta Antivirus/Morvanta Antivirus.lnk"
  "menu_dir/Morvanta Antivirus/On-demand scanner.lnk"
  "desktop_dir/Morvanta Antivirus.lnk"
)
link_path() { local base=${1%%/*}; echo "${!base}/${1#*/}"; }
links_present() {
  local link
  for link in "${links[@]}"; do [ -s "$(link_path "$link")" ] || return 1; done
}
no_links() {
  local link
  for link in "${links[@]}"; do [ ! -e "$(link_path "$link")" ] || return 1; done
  [ ! -e "$menu_dir/Morvanta Antivirus" ]
}
run_entries() { has_value "$run_key" ZrTray.exe && has_value "$run_key" ZRMon.exe; }
no_run_entries() { no_value "$run_key" ZrTray.exe && no_value "$run_key" ZRMon.exe; }
setup_file_kept() {
  local kept
  kept=$(ini_dump "$(host_path "$install_dir" "install/product/$setup_file")")
  [ -n "$kept" ] && [ "$kept" = "$(ini_dump "$src/$setup_file")" ]
}
not_decorated() {
  [ ! -e "$(host_path "$install_dir" Desktop.ini)" ] && [ ! -e "$(host_path "$install_dir" ZrXP.ico)" ]
}
no_script_values() { no_key "$sample_key" && no_value "$user_key" Mode; }
# Nothing of the product under the install folder (the folder itself may stay).
nothing_installed() {
  [ ! -e "$install_dir" ] || [ -z "$(find "$install_dir" -type f)" ]
}
# A fingerprint of the installed files and records, without the logs that
# every run adds to.
installed_fingerprint() {
  (cd "$install_dir" && find . -type f ! -ipath './Data/*' -exec md5sum {} + | sort -k2)
}

unchanged_since() {  # FINGERPRINT: the installed files still match it; shows what changed
  diff <(echo "$1") <(installed_fingerprint)
}

# ============ a silent machine: install, update, uninstall ============
prepare_machine

# --- 1. silentinstall on a fresh machine ---
run_setup 'P:\dist\v1\ZrInstall.exe' silentinstall
check "silentinstall exits 3010: the driver file asks for a restart" exit_is 3010
check "the setup log ends Type 3 Status 2,0" run_ended "Type 3 Status 2,0"
check "every product file is installed" files_installed "$src"
check "InstallPath names the install folder" \
  same_text "$(reg_value "$product_key" InstallPath)" 'C:\Program Files (x86)\Morvanta'
check "BackUpPath is recorded" [ -n "$(reg_value "$product_key" BackUpPath)" ]
check "InstallLevel is recorded" has_value "$product_key" InstallLevel
check "install.ini lists the product" [ "$(installed_ini install/install.ini InstallProduct ProductList)" = zr2008_mul ]
check "the setup file is kept under install\\product" setup_file_kept
check "the product's links are made" links_present
check "the run entries are written" run_entries
check "Quillbase.dll is in the system folder" \
  same "$WIN32_BIN/Quillbase.dll" "$DRIVE_C/windows/syswow64/Quillbase.dll"
# The steps of a plain start only.
check "no package record is written" no_value "$product_key" Pack_zr2008_mul
check "the install folder is not decorated" not_decorated
check "no ZrUpdatePack copy is made" [ ! -e "$(host_path "$install_dir" ZrUpdatePack)" ]
check "the registry script does not run" no_script_values

# --- 3. an update over the installed older version ---
run_setup 'P:\dist\v2\ZrInstall.exe' silentinstall
check "the update exits 0 or 3010" exit_is 0 3010
check "the update's setup log ends Type 3 Status 2,0" run_ended "Type 3 Status 2,0"
check "the changed file is the new one" same "$stage/v2/files/Lang0409/ui0409.dll" "$install_dir/Lang/ui0409.dll"
check "the compose's new version is recorded" [ "$(installed_ini install/Compose/Lang0409.ini Version CurVersion)" = 2 ]
check "the other files stay" files_installed "$stage/v2"

# --- 4. setup.exe silentuninstall/<product>, then with nothing installed ---
run_setup 'P:\setup.exe' silentuninstall/zr2008_mul
check "silentuninstall exits 3010 or 0" exit_is 3010 0
check "the uninstall's setup log ends Type 4 Status 1,0" run_ended "Type 4 Status 1,0"
check "nothing of the product is left in the install folder" nothing_installed
check "no system-folder file is left" [ ! -e "$DRIVE_C/windows/syswow64/ZRHook.dll" ]
check "the product's registry key is gone" no_key "$product_key"
check "the run entries are gone" no_run_entries
check "the links are gone" no_links
run_setup 'P:\setup.exe' silentuninstall
check "silentuninstall with nothing installed exits 0" exit_is 0
check "it finds nothing to remove" run_logged "No installed product to remove"
check "and ends Type 4 Status 1,0" run_ended "Type 4 Status 1,0"

# --- 7. the last uninstall from a folder without the maker's name leaves nothing ---
# Wine keeps names outside ASCII on the host only under a UTF-8 locale.
export LC_ALL=C.UTF-8
maker_dir=$install_dir
for name in bench wide; do
  folder_var=${name}_folder
  install_dir="$DRIVE_C/Program Files (x86)/${!folder_var}"
  run_setup "P:\\dist\\$name\\ZrInstall.exe" silentinstall
  check "$name: silentinstall exits 3010 or 0" exit_is 3010 0
  check "$name: every product file is installed" files_installed "$stage/$name"
  run_setup 'P:\setup.exe' silentuninstall
  check "$name: silentuninstall exits 3010 or 0" exit_is 3010 0
  check "$name: no install folder is left" [ ! -e "$install_dir" ]
done
install_dir=$maker_dir

# ============ a plain start of silent setup files ============
new_machine product-runs-plain
prepare_machine
need_display

# --- 5a. a system the product does not support ---
start_setup 'P:\dist\win9x\ZrInstall.exe'
decompress_done
answer_box 1
end_setup
check "the unsupported-system message names this system" \
  grep -qx 'text: The package is only used under  64-bit Windows  OS.' <<<"$box"
check "the refused run exits 1602" exit_is 1602
check "the refused run's setup log ends Type 1 Status 1,0" run_ended "Type 1 Status 1,0"
check "no InstallPath is recorded" no_value "$product_key" InstallPath
check "no install folder is made" [ ! -e "$install_dir" ]

# --- 2. a plain start with IsSilent=1 takes the plain start's steps too ---
run_setup 'P:\dist\v1\ZrInstall.exe'
check "the silent plain start exits 0 or 3010" exit_is 0 3010
check "its setup log ends Type 1 Status 2,0" run_ended "Type 1 Status 2,0"
check "every product file is installed by the plain start" files_installed "$src"
check "the links are made by the plain start" links_present
check "the registry script writes the path value" \
  same_text "$(reg_value "$sample_key" Home)" 'C:\Program Files (x86)\Morvanta\Kernel\ZRCore.exe'
check "the registry script writes the number" [ "$(reg_value "$sample_key" Level)" = 0x7 ]
check "the registry script writes the user's text" [ "$(reg_value "$user_key" Mode)" = plain ]
check "the package record names the ZrInstall.exe" \
  same_text "$(reg_value "$product_key" Pack_zr2008_mul)" 'P:\dist\v1\ZrInstall.exe'
check "the install folder gets its Desktop.ini" \
  same "$src/ZrUpdatePack/DesktopZR.ini" "$(host_path "$install_dir" Desktop.ini)"
check "and its icon" same "$src/ZrUpdatePack/ZrXP.ico" "$(host_path "$install_dir" ZrXP.ico)"
check "ZrUpdatePack is copied into the install folder" \
  same "$src/ZrUpdatePack/update.ini" "$(host_path "$install_dir" ZrUpdatePack/update.ini)"

# --- 5b. a conflicting product; 6. a second setup while it asks ---
before=$(installed_fingerprint)
start_setup 'P:\dist\mutex\ZrInstall.exe'
decompress_done
second=$(run_wine 120 'P:\uidriver.exe' run 'P:\setup.exe' silentinstall | tr -d '\r')
check "a second setup while one runs exits 1618" [ "$second" = "exit 1618" ]
answer_box 7
end_setup
check "the conflict question is shown" grep -qx 'text: A product that conflicts with Morvanta Antivirus is installed. Remove its online update now?' <<<"$box"
check "under the product's caption" grep -qx 'title: Morvanta Antivirus Software' <<<"$box"
check "the conflict is logged" run_logged "MutexProduct zr2008_mul installed"
check "the run refused with No exits 1602" exit_is 1602
check "the refused run's setup log ends Type 1 Status 1,0" run_ended "Type 1 Status 1,0"
check "the installed files are unchanged" unchanged_since "$before"
check "the package record still names the first package" \
  same_text "$(reg_value "$product_key" Pack_zr2008_mul)" 'P:\dist\v1\ZrInstall.exe'

# --- 4. the uninstall after a plain start's install ---
run_setup 'P:\setup.exe' silentuninstall
check "silentuninstall of every product exits 3010 or 0" exit_is 3010 0
check "its setup log ends Type 4 Status 1,0" run_ended "Type 4 Status 1,0"
check "nothing of the product is left" nothing_installed
check "the product's registry key is gone with the package record" no_key "$product_key"
check "[UnInstallReg] removes the machine's key" no_key "$sample_key"
check "[UnInstallReg] removes the user's value" no_value "$user_key" Mode
check "the links of the plain start are gone" no_links

finish
