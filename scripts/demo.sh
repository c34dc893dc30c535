#!/usr/bin/env bash
# The main job: builds the package tool and setup.exe, turns the sample
# product into a package and a self-contained ZrInstall.exe, and runs them
# under Wine in a fresh 64-bit machine, showing what a person and an
# administrator would see: the package-missing message of a bare setup.exe,
# ZrInstall.exe unpacking itself behind its dialog and a person installing
# through the wizard with a custom choice (a screenshot of every page), what
# the install left on the machine, a silent uninstall that takes it all away
# again, and the silent install and uninstall an administrator would run.
#
#   DEMO_JOBS      parallel build jobs (2)
#   DEMO_TARGETS   the Windows targets to build (the programs the demo runs)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$(pwd)
started=$(date +%s)

bash scripts/deps.sh || exit 1
mkdir -p build
jobs=${DEMO_JOBS:-2}
targets=${DEMO_TARGETS:-setup.exe uidriver.exe Quillbase.dll Prefset.dll Vaultix.dll ZrAgent.exe ZrComSvc.dll ScanPS.dll ZrDriver.dll \
  ZrMonitor.exe ZrTray.exe Skinlet.dll}
echo "== Build: the package tool (Linux) and the Windows programs (mingw-w64, -j$jobs)"
for preset in native win32; do
  cmake --preset $preset >build/configure-$preset.log 2>&1 || { cat build/configure-$preset.log; exit 1; }
done
cmake --build --preset native -j "$jobs" --target pkgtool >build/demo-build-native.log 2>&1 ||
  { tail -n 30 build/demo-build-native.log; exit 1; }
# shellcheck disable=SC2086  # one word per target
cmake --build --preset win32 -j "$jobs" --target $targets \
  >build/demo-build-win32.log 2>&1 || { tail -n 30 build/demo-build-win32.log; exit 1; }
echo "   done ($(( $(date +%s) - started )) s so far)"

echo
export WINE_TEMPLATE="$root/build/wine/template" WINE_MACHINES="$root/build/demo"
export PKGTOOL="$root/build/native/bin/pkgtool"
# The wizard's steps as the tests take them (and lib.sh with it).
. tests/wine/wizard_lib.sh
[ -f "$WINE_TEMPLATE/.booted" ] || echo "   (booting the Wine prefix once: about a minute)"
new_machine demo
echo "== A fresh Windows machine: a copy of the booted 64-bit Wine prefix, P: = $SCRATCH"
need_display || exit 1
export SETUP_EXIT_PAUSE_MS=0  # no 10-second pause at the end of each run
pkgtool=build/native/bin/pkgtool
dist="$SCRATCH/dist"
log="$DRIVE_C/windows/ZRLog/Setup.log"
setup_log=$log out="$SCRATCH/out" runs=0
# Screenshots, numbered in the order they are taken (snap).
shots="$WINE_MACHINES/screenshots" shot_no=0
rm -rf "$shots"
mkdir -p "$shots" "$dist" "$out"
cp "$WIN32_BIN/setup.exe" "$WIN32_BIN/uidriver.exe" "$SCRATCH/"

# --- helpers -----------------------------------------------------------------

indent() { sed "s/^/${1:-   }/"; }

# cap N: the first N lines, then how many more there were.
cap() {
  awk -v n="$1" 'NR <= n { print } END { if (NR > n) printf "... and %d more\n", NR - n }'
}

# What a deployment exit code means.
meaning() {
  case $1 in
    0) echo "success" ;;
    3010) echo "success, but a restart is still needed" ;;
    1641) echo "success, and the restart was started" ;;
    1618) echo "another setup is running" ;;
    1602) echo "refused or cancelled" ;;
    1603) echo "failure" ;;
    *) echo "not a deployment exit code" ;;
  esac
}

# run_setup OUT PROGRAM [ARGUMENTS]: runs the program through uidriver.exe,
# which prints "exit N" with the whole exit code, into the file OUT.
run_setup() {
  local out=$1
  shift
  run_wine 280 'P:\uidriver.exe' run "$@" | tr -d '\r' >"$out"
}
exit_code_in() { sed -n 's/^exit //p' "$1"; }

# Setup.log holds "[time]" lines, each followed by its step; printed as one
# line each, from line FROM on.
setup_log_from() {
  tr -d '\r' 2>/dev/null <"$log" | tail -n +"$1" | awk '
    /^\[[0-9-]+ [0-9:]+\]$/ {  # "[2026-1-5 9:3:7]": the clock time, padded
      split(substr($0, index($0, " ") + 1), t, /[:\]]/)
      time = sprintf("%02d:%02d:%02d", t[1], t[2], t[3]); next
    }
    NF { print time "  " $0 }'
}
log_lines() { tr -d '\r' 2>/dev/null <"$log" | wc -l; }

# The engine log's last N lines, without the date.
engine_log_tail() {
  tr -d '\r' <"$1" | grep -v '^ *$' | tail -n "$2" |
    sed -e 's/^[0-9-]* //' -e 's/ *$//' | cut -c 1-130
}

reg_query() { (cd "$SCRATCH" && wine reg query "$@" /reg:32 2>/dev/null) | tr -d '\r'; }

# The values of a key and its subkeys, a few per key.
reg_tree() {
  reg_query "$1" /s | awk -v n="$2" '
    function close_key() { if (more > 0) printf "      ... and %d more\n", more }
    /^HKEY/ {
      close_key(); shown = 0; more = 0
      name = $0; sub(/^HKEY_LOCAL_MACHINE\\Software\\Morvanta/, "", name)
      print (name == "" ? "[HKLM\\Software\\Morvanta]" : "[" substr(name, 2) "]")
      next
    }
    match($0, / +REG_[A-Z_]+ */) {
      value = substr($0, 1, RSTART - 1); sub(/^ +/, "", value)
      data = substr($0, RSTART + RLENGTH)
      if (shown < n) { printf "      %-20s %s\n", value, data; shown++ } else more++
    }
    END { close_key() }' | sed 's/^\[/   [/'
}

run_entries() {
  reg_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' | grep REG_SZ | grep -i morvanta |
    sed -E 's/^ +//; s/ +REG_SZ +/  ->  /'
}

# The product's links: every .lnk of the desktops and start menus that names
# the maker, in its file name or inside.
product_links() {
  find "$DRIVE_C/users" "$DRIVE_C/ProgramData" -iname '*.lnk' 2>/dev/null | sort |
    while IFS= read -r link; do
      if grep -qi morvanta <<<"$link" || { strings -a "$link"; strings -a -e l "$link"; } |
        grep -qi morvanta; then echo "$link"; fi
    done
}
# The target and arguments a link holds, as its text shows them.
link_target() {
  local target args
  target=$(strings -a "$1" | grep -m 1 -iE '^[A-Z]:\\.*\.exe$')
  args=$(strings -a -e l "$1" | grep -m 1 -E '^-')
  echo "${target:-?}${args:+ $args}"
}
# A host path for a Windows path on C:.
host_of() { local p=${1//\\//}; echo "$DRIVE_C/${p#[Cc]:/}"; }
# The Windows path of a host path under C:.
win_path() { local p=${1#"$DRIVE_C/"}; echo "C:\\${p//\//\\}"; }

# --- the package ---------------------------------------------------------------

echo
echo "== The sample product becomes a package and ZrInstall.exe (pkgtool on Linux, as a release server runs it)"
src="$SCRATCH/src"
cp -r fixtures/sample-product "$src"
# The product's own programs and libraries are the stand-ins built for
# Windows; the settings library goes with the setup's helpers, which the setup
# copies into the system folder.
cp "$WIN32_BIN/ZrAgent.exe" "$src/files/Kernel/"
cp "$WIN32_BIN/ZrComSvc.dll" "$WIN32_BIN/ZrDriver.dll" "$WIN32_BIN/ScanPS.dll" "$src/files/Scanner/"
cp "$WIN32_BIN/ZrMonitor.exe" "$WIN32_BIN/ZrTray.exe" "$src/files/Monitor/"
cp "$WIN32_BIN/Skinlet.dll" "$src/files/Skinlet/"
cp "$WIN32_BIN/Quillbase.dll" "$src/ZrUpdatePack/"
# The product's option host and file guard, each in a compose of its own.
add_helper_compose "$src" Options Prefset.dll
add_helper_compose "$src" ZRFileMon Vaultix.dll "File guard"
# Two install options for the wizard's option page, calling the option host.
add_sample_options "$src"
$pkgtool package build "$src" "$dist/zrbigpack.dat" || exit 1
$pkgtool box list "$dist/zrbigpack.dat" >"$SCRATCH/box.txt" || exit 1
echo "   zrbigpack.dat: $(stat -c %s "$dist/zrbigpack.dat") bytes; pkgtool box list:"
cap 4 <"$SCRATCH/box.txt" | indent '     '
$pkgtool bundle create "$dist/ZrInstall.exe" "$WIN32_BIN/setup.exe" "$dist/zrbigpack.dat" || exit 1
echo "   ZrInstall.exe: setup.exe with the package at its end ($(stat -c %s "$dist/ZrInstall.exe") bytes)"
$pkgtool bundle list "$dist/ZrInstall.exe" | indent '     bundle record: '


# --- 1. a bare setup.exe --------------------------------------------------------

echo
echo "== 1. setup.exe started plainly, without a package attached"
from=$(( $(log_lines) + 1 ))
run_setup "$SCRATCH/bare.txt" 'P:\setup.exe' &
setup_pid=$!
for _ in $(seq 100); do grep -q "Enable Protect" "$log" 2>/dev/null && break; sleep 0.2; done
sleep 1
snap package-missing && echo "   screenshot: $(printf '%02d' "$shot_no")-package-missing.png"
run_wine 60 'P:\uidriver.exe' answer-box 20000 1 | tr -d '\r' | indent '   message box '
wait "$setup_pid"
code=$(exit_code_in "$SCRATCH/bare.txt")
echo "   exit code ${code:-?} after OK: $(meaning "${code:-?}")"
setup_log_from "$from" | indent '   Setup.log  '

# --- 2. a person installs through the wizard ------------------------------------

echo
echo "== 2. ZrInstall.exe started plainly: it unpacks itself, then a person installs through the wizard"
from=$(( $(log_lines) + 1 ))
# The dialog is up when a window of its title is; without xwininfo, when the
# screen is no longer the bare desktop.
xwd -root -silent >"$SCRATCH/desktop.xwd" 2>/dev/null
dialog_up() {
  if command -v xwininfo >/dev/null; then
    xwininfo -root -tree 2>/dev/null | grep -q '"Morvanta Setup"'
  else
    ! xwd -root -silent 2>/dev/null | cmp -s - "$SCRATCH/desktop.xwd"
  fi
}
start_wizard 'P:\dist\ZrInstall.exe'
for _ in $(seq 300); do
  if dialog_up; then
    sleep 0.2
    snap decompress && printf '   %-27s %-22s %s\n' "$(printf '%02d' "$shot_no")-decompress.png" "Morvanta Setup" \
      "the package unpacks behind its dialog"
    break
  fi
  kill -0 "$setup_pid" 2>/dev/null || break
  sleep 0.05
done

page_title() { awk -F'\t' '$1 == "page" {print $3}' <<<"$page"; }
# step CONTROL NAME WHAT: waits for the page that holds the control, saves its
# screenshot and tells what the person does there.
step() {
  if ! at "$1" "$2"; then
    echo "   the page with control $1 did not show; the setup is stopped"
    kill "$setup_pid" 2>/dev/null
    wineserver -k 2>/dev/null
    return 1
  fi
  printf '   %-27s %-22s %s\n' "$(printf '%02d-%s.png' "$shot_no" "$2")" "$(page_title)" "$3"
}
# The tree as the page shows it: a box per item, indented by depth.
show_tree() {
  ui tree | awk -F'\t' '$1 == "item" {
    box = $3 == 1 ? "[x]" : $3 == 2 ? "[#]" : $3 == 3 ? "[~]" : $3 == 4 ? "[ ]" : "[-]"
    printf "%*s%s %s\n", 2 * $2, "", box, $4 }' | indent "       "
}
# A control's text with its line breaks.
shown() { text_of "$1" | sed 's/\\n/\n/g; s/\\t/    /g'; }

wizard_ok=""
step "$welcome_next" welcome "Next" && click "$welcome_next" &&
  step "$agree_next" agreement "I agree, Next" && agree_and_go &&
  step "$mode_next" install-mode "Custom, Next" && click "$mode_custom" && click "$mode_next" &&
  step "$module_tree" components "the tree starts from the recommended set:" && {
    show_tree
    echo "       ([x] ticked, [#] locked: a base compose, [~] partly, [ ] not chosen)"
    # Emptying the monitor empties what it depends on, the scanner among
    # them; a click ticks the scanner again.
    ui tree-click 'Real-time monitor' >/dev/null
    ui tree-click 'On-demand scanner' >/dev/null
    ui tree-click 'Simplified Chinese' >/dev/null
    snap components-changed
    printf '   %-27s %-22s %s\n' "$(printf '%02d-components-changed.png' "$shot_no")" "" \
      "unticks Real-time monitor (the scanner it needs goes too), ticks the scanner and Chinese:"
    show_tree
    click "$module_next"
  } &&
  step "$path_next" path "keeps the paths, Next:" && {
    echo "       install path $(text_of "$path_install"), backup $(text_of 13419), free $(text_of "$path_space")"
    click "$path_next"
  } &&
  step "$summary_text" summary "reads the summary, Next:" && {
    shown "$summary_text" | grep -v '^ *$' | indent '       | '
    click "$summary_next"
  } &&
  step "$option_next" options "keeps the install options, Next:" && {
    awk -F'\t' '$1 == "control" && $6 >= 0 && $2 != -1 {
      print ($6 == 1 ? "[x] " : "[ ] ") $7 }' <<<"$page" | indent '       '
    # How long the window takes to answer while the engine works.
    ui_limit=360 ui watch 300000 "$finish_button" >"$out/watch.txt" &
    watch_pid=$!
    sleep 1
    click "$option_next"
  } &&
  # The engine may be done before the progress page is photographed.
  at "$progress_status,$finish_button" && {
    [ "$reached" != "$progress_status" ] || {
      snap progress
      printf '   %-27s %-22s %s\n' "$(printf '%02d-progress.png' "$shot_no")" "$(page_title)" \
        "waits while the engine works: $(text_of "$progress_status")"
    }
  } &&
  step "$finish_button" finish "Finish" && {
    wait "$watch_pid"
    result=$(text_of "$finish_result")
    echo "       $(text_of 13611)${result:+ $result}"
    echo "   the window answered every message during the install within" \
      "$(sed -n 's/^longest_ms\t//p' "$out/watch.txt") ms (average $(sed -n 's/^average_ms\t//p' "$out/watch.txt") ms)"
    click "$finish_button" && wizard_ok=1
  }
end_wizard >/dev/null
echo "   exit code ${code:-?}: $(meaning "${code:-?}")"
[ -n "$wizard_ok" ] || echo "   the wizard did not run to its end"
setup_log_from "$from" | indent '   Setup.log  ' | cap 14
# install_folder: the recorded install path, in $install_win and as a host
# path in $install_host (a path that does not exist when none is recorded).
install_folder() {
  install_win=$(reg_query 'HKLM\Software\Morvanta' /v InstallPath | sed -n 's/.*REG_SZ *//p')
  install_host="$SCRATCH/no-install-path"
  [ -n "$install_win" ] && install_host=$(host_of "$install_win")
}
install_folder
engine_log="$install_host/Data/ZRLog/ZrInstall.exe.log"
[ -f "$engine_log" ] || engine_log="$DRIVE_C/windows/ZRLog/ZrInstall.exe.log"
restart_line=$(grep -a -m 1 'restart property' "$engine_log" 2>/dev/null | tr -d '\r')
[ -n "$restart_line" ] &&
  echo "   why 3010: $(sed -n 's/.*file=\(.*\) changed and.*/\1/p' <<<"$restart_line") has the restart property and was replaced"

# --- 4. what the install left --------------------------------------------------

echo
echo "== 3. What was installed"
echo "   install folder (InstallPath under HKLM\\Software\\Morvanta): $install_win"
if [ -d "$install_host" ]; then
  (cd "$install_host" && find . -mindepth 1 | sort | while IFS= read -r entry; do
    depth=$(( $(tr -cd '/' <<<"$entry" | wc -c) - 1 ))
    name=${entry##*/}
    [ -d "$entry" ] && name="$name\\"
    printf '%*s%s\n' $((depth * 2)) '' "$name"
  done) | cap 40 | indent '     '
  echo "     ($(find "$install_host" -type f | wc -l) files)"
else
  echo "     missing!"
fi
sys32="$DRIVE_C/windows/syswow64"  # the system folder a 32-bit program sees
echo "   system folder (C:\\windows\\system32 as the 32-bit setup sees it, syswow64 on disk):"
for dll in Quillbase.dll ZRHook.dll; do
  if [ -f "$sys32/$dll" ]; then echo "     $dll  $(stat -c %s "$sys32/$dll") bytes"; else echo "     $dll  missing"; fi
done
echo "   registry, HKLM\\Software\\Morvanta (32-bit view):"
reg_tree 'HKLM\Software\Morvanta' 4
reg_query 'HKLM\Software\Morvanta' /v BackUpPath | grep -q 'REG_SZ *P:' &&
  echo "      (BackUpPath: the first fixed drive other than the system drive; here P:, the demo's folder)"
echo "   run entries (HKLM\\...\\CurrentVersion\\Run):"
run_entries | indent '     '
echo "   shortcuts:"
product_links >"$SCRATCH/links.txt"
while IFS= read -r link; do
  echo "     $(win_path "$link")"
  echo "         -> $(link_target "$link")"
done <"$SCRATCH/links.txt"
[ -s "$SCRATCH/links.txt" ] || echo "     none!"
state=$(find "$install_host" -maxdepth 2 -ipath '*/install/install.ini' 2>/dev/null | head -n 1)
echo "   installed state, ${install_win}\\Install\\install.ini (UTF-16):"
if [ -n "$state" ]; then
  iconv -f UTF-16 -t UTF-8 "$state" | tr -d '\r' | grep -v '^$' | cap 16 | indent '     '
else
  echo "     missing!"
fi
chosen=$(iconv -f UTF-16 -t UTF-8 "$state" 2>/dev/null | tr -d '\r' | sed -n 's/^ComposeList=//p')
recommended=$(tr -d '\r' <"$src/zr2008_mul.ini" | sed -n 's/^default=//p')
echo "   composes installed:   $chosen"
echo "   the recommended set:  $recommended"
echo "   engine log $(win_path "$engine_log"), last lines:"
engine_log_tail "$engine_log" 6 | indent '     '
journal="$(temp_folder)/MorvantaStandIns.log"  # what the product's stand-ins were asked to do
echo "   what the product's programs were asked, as their journal $(win_path "$journal") has it:"
tr -d '\r' 2>/dev/null <"$journal" | cap 12 | indent '     '

# --- 4. silent uninstall -------------------------------------------------------

echo
echo "== 4. Silent uninstall with the bare setup.exe: setup.exe silentuninstall/zr2008_mul"
echo "   (the close protocol waits up to 10 s for each resident program that does not answer)"
from=$(( $(log_lines) + 1 ))
journal_from=$(( $(tr -d '\r' 2>/dev/null <"$journal" | wc -l) + 1 ))
t0=$(date +%s)
run_setup "$SCRATCH/uninstall.txt" 'P:\setup.exe' silentuninstall/zr2008_mul
code=$(exit_code_in "$SCRATCH/uninstall.txt")
echo "   exit code ${code:-?} after $(( $(date +%s) - t0 )) s: $(meaning "${code:-?}")"
asked=$(tr -d '\r' 2>/dev/null <"$journal" | tail -n +"$journal_from")
[ "$code" = 3010 ] && grep -q '^ZrDriver.dll uninstall' <<<"$asked" &&
  echo "   why 3010: ZrDriver.dll's uninstall export answered that its driver unloads at the next restart"
echo "   what the product's programs were asked, as their journal $(win_path "$journal") has it:"
cap 16 <<<"$asked" | indent '     '
setup_log_from "$from" | indent '   Setup.log  '
[ -e "$install_host" ] ||
  echo "   (the uninstall's engine log was under the install folder, in Data\\ZRLog\\, and went with it)"

echo
echo "== 5. What is left"
if [ -e "$install_host" ]; then
  echo "   install folder: still there, $(find "$install_host" -type f | wc -l) files:"
  (cd "$install_host" && find . -type f | sort | sed 's/^\.\///') | cap 10 | indent '     '
else
  echo "   install folder: gone"
fi
if reg_query 'HKLM\Software\Morvanta' >/dev/null; then
  echo "   HKLM\\Software\\Morvanta: still there"
  reg_tree 'HKLM\Software\Morvanta' 4
else
  echo "   HKLM\\Software\\Morvanta: gone"
fi
left=$(run_entries)
if [ -z "$left" ]; then echo "   run entries of the product: none"; else
  echo "   run entries of the product:"; indent '     ' <<<"$left"; fi
left=$(product_links)
if [ -z "$left" ]; then echo "   shortcuts of the product: none"; else
  echo "   shortcuts of the product:"
  while IFS= read -r link; do echo "     $(win_path "$link")"; done <<<"$left"
fi
for dll in Quillbase.dll ZRHook.dll; do
  if [ -f "$sys32/$dll" ]; then echo "   system folder: $dll is still there"; else
    echo "   system folder: $dll gone"; fi
done

# --- 6. the administrator's silent runs -----------------------------------------

echo
echo "== 6. The same package installed silently, as an administrator would: ZrInstall.exe silentinstall"
from=$(( $(log_lines) + 1 ))
t0=$(date +%s)
run_setup "$SCRATCH/install.txt" 'P:\dist\ZrInstall.exe' silentinstall
code=$(exit_code_in "$SCRATCH/install.txt")
echo "   exit code ${code:-?} after $(( $(date +%s) - t0 )) s: $(meaning "${code:-?}")"
setup_log_from "$from" | indent '   Setup.log  ' | cap 10
install_folder
state=$(find "$install_host" -maxdepth 2 -ipath '*/install/install.ini' 2>/dev/null | head -n 1)
echo "   composes installed:   $(iconv -f UTF-16 -t UTF-8 "$state" 2>/dev/null | tr -d '\r' | sed -n 's/^ComposeList=//p')"
echo "   (without a wizard the recommended set; $(find "$install_host" -type f 2>/dev/null | wc -l) files under $install_win)"
t0=$(date +%s)
run_setup "$SCRATCH/uninstall2.txt" 'P:\setup.exe' silentuninstall/zr2008_mul
code=$(exit_code_in "$SCRATCH/uninstall2.txt")
echo "   and removed again: setup.exe silentuninstall/zr2008_mul exits ${code:-?} after $(( $(date +%s) - t0 )) s: $(meaning "${code:-?}")"
if [ -e "$install_host" ]; then echo "   install folder: still there"; else echo "   install folder: gone"; fi

echo
echo "== Done in $(( $(date +%s) - started )) s; screenshots in $shots:"
ls "$shots" | paste -sd ' ' | fold -s -w 100 | indent '   '

