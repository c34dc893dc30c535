# Sourced by the wizard tests: the sample product as a bundle, a machine to
# run it on, and the steps a person takes through the wizard, done with
# uidriver.exe from inside the machine.
here_wizard=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here_wizard/lib.sh"

: "${PKGTOOL:=$project_root/build/native/bin/pkgtool}"
# Without the pause every run would wait 10 s for its notification.
export SETUP_EXIT_PAUSE_MS=0

setup_file=Setup_zr2008_mul.ini
product_key='HKLM\Software\Morvanta'

# Control ids of the pages: the one each page is waited for by, its buttons.
welcome_next=13102 welcome_abort=13103
agree_yes=12903 agree_no=12904 agree_scan=12910 agree_previous=12905 agree_next=12906
agree_abort=12907
mode_recommended=13811 mode_minimum=13812 mode_custom=13813 mode_previous=13801 mode_next=13802
mode_abort=13803
module_tree=13220 module_previous=13211 module_next=13212 module_abort=13213
path_space=13404 path_install=13416 path_browse=13417 path_previous=13411 path_next=13412
path_abort=13413
summary_text=1002 summary_previous=13301 summary_next=13302 summary_abort=13303
option_previous=15503 option_next=15501 option_abort=15502
progress_status=13530
finish_result=13610 finish_now=13620 finish_later=13621 finish_button=13603
# The sample's two install options (their check boxes take these ids).
option_on=15520 option_off=15521

# main_switch FILE KEY VALUE: sets KEY of [Main] in a setup file (UTF-8, CR LF).
main_switch() {
  sed -i -e "/^$2=/d" -e "s/^\[Main\]\r\?$/&\n$2=$3\r/" "$1"
}

# language_text FILE LANGUAGE ID: a text of the setup file's language
# section, read as the setup reads it: a ";" starts a comment anywhere.
language_text() {
  tr -d '\r' <"$1" | awk -v s="[$2]" -v k="$3" '/^\[/ {in_s = $0 == s; next}
    in_s && index($0, k "=") == 1 {
      v = substr($0, length(k) + 2); sub(/;.*/, "", v); sub(/ +$/, "", v); print v; exit
    }'
}

# as_shown TEXT: a language text as the driver reads it back from a control,
# its "||" shown as a line break.
as_shown() { echo "${1//||/\\n}"; }
# agreement_text FILE LANGUAGE: the agreement the page shows, texts 12920 to
# 12923 one after the other.
agreement_text() {
  as_shown "$(language_text "$1" "$2" 12920)$(language_text "$1" "$2" 12921)$(language_text "$1" "$2" 12922)$(language_text "$1" "$2" 12923)"
}

# make_sample DIR: the sample product's source tree with the built stand-ins,
# the skin library, the option host in a compose of its own and two install
# options that call it.
make_sample() {
  local src=$1
  rm -rf "$src"
  mkdir -p "$(dirname "$src")"
  cp -r "$project_root/fixtures/sample-product" "$src"
  cp "$WIN32_BIN/ZrAgent.exe" "$src/files/Kernel/"
  cp "$WIN32_BIN/ZrComSvc.dll" "$WIN32_BIN/ZrDriver.dll" "$WIN32_BIN/ScanPS.dll" "$src/files/Scanner/"
  cp "$WIN32_BIN/ZrMonitor.exe" "$WIN32_BIN/ZrTray.exe" "$src/files/Monitor/"
  cp "$WIN32_BIN/Skinlet.dll" "$src/files/Skinlet/" || return 1
  cp "$WIN32_BIN/Quillbase.dll" "$src/ZrUpdatePack/"
  add_helper_compose "$src" Options Prefset.dll
  add_sample_options "$src"
}

# add_sample_options SRC: two install options that call the option host of
# the compose Options, one checked at first and one not, with their texts.
add_sample_options() {
  local src=$1
  printf '%s\r\n' '' '[ZROption]' 'count=2' \
    'Compose1=Options' 'FileName1=Prefset.dll' 'FunName1=SetUserLevel' "OpDesc1=$option_on" \
    'OpChecked1=1' \
    'Compose2=Options' 'FileName2=Prefset.dll' 'FunName2=SetUserLevel' "OpDesc2=$option_off" \
    'OpChecked2=0' >>"$src/$setup_file"
  sed -i -e "s/^\[1033\]\r\?$/&\n$option_on=Start the monitor with Windows\r\n$option_off=Send anonymous reports\r/" \
    -e "s/^\[2052\]\r\?$/&\n$option_on=随 Windows 启动监控\r\n$option_off=发送匿名报告\r/" \
    "$src/$setup_file"
}

# build_bundle SOURCE-DIR OUT-DIR: OUT-DIR/ZrInstall.exe.
build_bundle() {
  mkdir -p "$2"
  "$PKGTOOL" package build "$1" "$2/zrbigpack.dat" >/dev/null &&
    "$PKGTOOL" bundle create "$2/ZrInstall.exe" "$WIN32_BIN/setup.exe" "$2/zrbigpack.dat" >/dev/null
}

# prepare_machine DIST-DIR: the current machine gets the bundles and the
# driver in P:, a display, and a folder for its screenshots.
prepare_machine() {
  cp -r "$1" "$SCRATCH/dist"
  cp "$WIN32_BIN/uidriver.exe" "$WIN32_BIN/setup.exe" "$SCRATCH/"
  setup_log="$DRIVE_C/windows/ZRLog/Setup.log"
  install_dir="$DRIVE_C/Program Files (x86)/Morvanta"
  out="$SCRATCH/out"
  mkdir -p "$out"
  runs=0
  need_display
}

# ui COMMAND ARGS...: uidriver.exe in the machine, its lines without CR,
# stopped after $ui_limit seconds (120).
ui() { run_wine "${ui_limit:-120}" 'P:\uidriver.exe' "$@" | tr -d '\r'; }

# Screenshots stay beside the machines, which a passing test removes.
# shots_in NAME: where the next screenshots go, numbered from 1.
shots_in() {
  shots="$(dirname "$WINE_MACHINES")/screenshots/$1"
  rm -rf "$shots"
  mkdir -p "$shots"
  shot_no=0
}
# snap NAME: a screenshot of the whole screen as NN-NAME.png.
snap() {
  shot_no=$((shot_no + 1))
  xwd -root -silent -display "$DISPLAY" 2>/dev/null |
    convert xwd:- "$(printf '%s/%02d-%s.png' "$shots" "$shot_no" "$1")" 2>/dev/null
}

# start_wizard PROGRAM: a plain start of a setup, in the background.
start_wizard() {
  runs=$((runs + 1))
  log_before=0
  [ -f "$setup_log" ] && log_before=$(wc -l <"$setup_log")
  # Into a file, not a pipe: programs the engine starts may keep it open.
  run_wine 600 'P:\uidriver.exe' run "$1" >"$out/$runs.raw" &
  setup_pid=$!
}
# end_wizard: waits for the run; its whole exit code in $code, its Setup.log
# lines in $out/<run>.log. A run still going a minute after its last step
# missed a step; it is stopped, so the other checks still run.
end_wizard() {
  local waited=0
  while kill -0 "$setup_pid" 2>/dev/null && [ "$waited" -lt 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$setup_pid" 2>/dev/null; then
    echo "run $runs did not end; the windows it shows:"
    ui windows | sed 's/^/   /'
    wineserver -k
  fi
  wait "$setup_pid"
  code=$(tr -d '\r' <"$out/$runs.raw" | sed -n 's/^exit //p')
  tail -n +"$((log_before + 1))" "$setup_log" 2>/dev/null | tr -d '\r' | grep -v '^$' \
    >"$out/$runs.log"
  echo "run $runs: exit ${code:-none}"
}
exit_is() { [ "${code:-}" = "$1" ]; }

# at PAGE-CONTROL[,PAGE-CONTROL...] [NAME]: waits for the page that holds the
# control (the one found in $reached); with a name, saves its screenshot once
# it is drawn, and keeps its controls in $page ("control ID CLASS ENABLED
# VISIBLE CHECKED TEXT" lines). How many pages were visible goes to
# $out/pages.txt.
at() {
  ui wait-page "$1" 60000 >"$out/wait.txt" || { cat "$out/wait.txt"; return 1; }
  reached=$(sed -n 's/^page\t//p' "$out/wait.txt")
  sleep 0.3
  [ -n "${2:-}" ] && snap "$2"
  page=$(ui page)
  grep '^pages' <<<"$page" >>"$out/pages.txt"
}
# Fields of a control in $page.
control_field() { awk -F'\t' -v id="$1" -v f="$2" '$1 == "control" && $2 == id {print $f; exit}' <<<"$page"; }
text_of() { control_field "$1" 7; }
enabled() { [ "$(control_field "$1" 4)" = 1 ]; }
checked() { [ "$(control_field "$1" 6)" = 1 ]; }
one_page() { grep -qx $'pages\t1' <<<"$page"; }
# Every page waited for was the only one visible.
always_one_page() { ! grep -qvx $'pages\t1' "$out/pages.txt"; }
click() { ui click "$1" | grep -q '^clicked'; }
# The tree's items as "STATE TEXT" lines; tree_state TEXT: one item's state
# in the lines last saved to $out/tree.txt.
tree_items() { ui tree | awk -F'\t' '$1 == "item" {print $3 " " $4}'; }
tree_state() { awk -v t="$1" 'substr($0, index($0, " ") + 1) == t {print $1; exit}' "$out/tree.txt"; }

# agree_and_go: on the agreement page, agrees and goes on.
agree_and_go() { click "$agree_yes" && click "$agree_next"; }

# answer_box BUTTON [NAME]: answers the next message box; with a name, first
# saves the screen and the box's own window (NN-NAME-box.png). Its text in
# $box.
answer_box() {
  local answer rect
  if [ -n "${2:-}" ]; then
    answer=$(ui wait-box 30000)
    sleep 0.7
    snap "$2"
    rect=$(sed -n 's/^rect: //p' <<<"$answer")
    box_image="${shots}/$(printf '%02d' "$shot_no")-$2-box.png"
    snap_window "$rect" "$box_image"
  fi
  answer=$(ui answer-box 30000 "$1")
  box=$(sed -n 's/^text: //p' <<<"$answer")
}
# snap_window "X Y WIDTH HEIGHT" FILE: the top-level window at that place on
# the screen, as its own X window holds it.
snap_window() {
  local x y w h id
  read -r x y w h <<<"$1"
  id=$(xwininfo -root -tree -display "$DISPLAY" 2>/dev/null |
    awk -v g=" ${w}x${h}+${x}+${y} " 'index($0, g) {print $1; exit}')
  [ -n "$id" ] && xwd -id "$id" -silent -display "$DISPLAY" 2>/dev/null | convert xwd:- "$2" 2>/dev/null
}
# box_drawn: the last box saved is drawn, not left black.
box_drawn() {
  [ -f "$box_image" ] &&
    convert "$box_image" -format '%[fx:mean > 0.2]' info: 2>/dev/null | grep -qx 1
}

# The composes of the sample and the files each lays, under the install
# folder ("source under files/:target").
declare -A compose_files=(
  [Kernel]="Kernel/ZRCore.exe:Kernel/ZRCore.exe Kernel/Kernel.dll:Kernel/Kernel.dll Kernel/ZrAgent.exe:Kernel/ZrAgent.exe"
  [Skinlet]="Skinlet/Skinlet.dll:Skinlet.dll"
  [Scanner]="Scanner/ZRScan.exe:Scanner/ZRScan.exe Scanner/ScanPS.dll:Scanner/ScanPS.dll Scanner/ZrDriver.dll:Scanner/ZrDriver.dll"
  [Monitor]="Monitor/ZRMon.exe:Monitor/ZRMon.exe Monitor/ZrMonitor.exe:Monitor/ZrMonitor.exe Monitor/ZrTray.exe:Monitor/ZrTray.exe"
  [Lang0409]="Lang0409/ui0409.dll:Lang/ui0409.dll"
  [Lang0804]="Lang0804/ui0804.dll:Lang/ui0804.dll"
)

# composes_installed SOURCE-DIR ROOT COMPOSE...: each compose's files are the
# source's and its record is kept; lists what is missing.
composes_installed() {
  local src=$1 root=$2 compose pair missing=""
  shift 2
  for compose; do
    for pair in ${compose_files[$compose]}; do
      cmp -s "$src/files/${pair%%:*}" "$(host_path "$root" "${pair#*:}")" || missing+=" ${pair#*:}"
    done
    [ -f "$(host_path "$root" "Install/Compose/$compose.ini")" ] || missing+=" record:$compose"
  done
  [ -z "$missing" ] || echo "missing:$missing"
  [ -z "$missing" ]
}
# composes_absent ROOT COMPOSE...: no file and no record of the composes.
composes_absent() {
  local root=$1 compose pair present=""
  shift
  for compose; do
    for pair in ${compose_files[$compose]}; do
      [ ! -e "$(host_path "$root" "${pair#*:}")" ] || present+=" ${pair#*:}"
    done
    [ ! -e "$(host_path "$root" "Install/Compose/$compose.ini")" ] || present+=" record:$compose"
  done
  [ -z "$present" ] || echo "present:$present"
  [ -z "$present" ]
}
# The product is recorded as installed.
product_recorded() {
  local state
  state=$(host_path "$1" Install/install.ini)
  [ -f "$state" ] && iconv -f UTF-16 -t UTF-8 "$state" | tr -d '\r' | grep -qix 'ProductList=zr2008_mul'
}
# Nothing of the product anywhere on C: and no install path recorded.
nothing_installed() {
  [ -z "$(find "$install_dir" -type f 2>/dev/null)" ] &&
    ! wine reg query "$product_key" /v InstallPath /reg:32 >/dev/null 2>&1
}

# The states the install options reached, in order, as the setup logged them.
option_calls() {
  grep -o 'Option .*Prefset.dll SetUserLevel [0-9]*' "$out/$runs.log" | awk '{print $NF}' | paste -sd ' '
}
