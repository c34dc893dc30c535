#!/usr/bin/env bash
# Installs through the wizard as a person would, once in each install mode,
# each on a fresh machine: the recommended set (every page photographed, the
# frame's answer times measured all through the engine's work), the minimum
# set, and a custom choice with a changed tree and a browsed install folder.
# Each machine is then checked as the silent runs check it: the chosen
# composes' files and records present, the others absent, the product
# recorded, the install options called with the boxes' states.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wizard_lib.sh"

new_machine wizard-recommended
stage="$SCRATCH/stage"
src="$stage/src"
check "the sample product gets the built skin library" make_sample "$src"
check "the package builds" build_bundle "$src" "$stage/dist"
prepare_machine "$stage/dist"
shots_in wizard_install

# ============ recommended: every page, its screenshot and its buttons ============
start_wizard 'P:\dist\ZrInstall.exe'
check "the welcome page shows" at "$welcome_next" welcome
frame_title=$(awk -F'\t' '$1 == "frame" {print $3}' <<<"$page")
check "the frame's title is text 130" [ "$frame_title" = "$(language_text "$src/$setup_file" 1033 130)" ]
click "$welcome_next"
check "the agreement page shows" at "$agree_next" agreement
check "the agreement text is 12920 to 12923" \
  [ "$(text_of 12902)" = "$(agreement_text "$src/$setup_file" 1033)" ]
agree_and_go
check "the install mode page shows" at "$mode_next" install-mode
check "the recommended set is chosen at first" checked "$mode_recommended"
click "$mode_next"
check "the path page shows" at "$path_next" path
check "the install path is the default" \
  [ "$(text_of "$path_install")" = 'C:\Program Files (x86)\Morvanta' ]
check "the free space is shown in MB" grep -qE '^[0-9]+MB$' <<<"$(text_of "$path_space")"
click "$path_next"
check "the summary page shows" at "$summary_text" summary
summary=$(text_of "$summary_text")
check "the summary names the install path" grep -qF 'C:\Program Files (x86)\Morvanta' <<<"$summary"
check "the summary lists the recommended composes" \
  grep -q 'On-demand scanner.*Real-time monitor.*English' <<<"$summary"
check "the summary leaves out what is not chosen" eval '! grep -q "Simplified Chinese" <<<"$summary"'
click "$summary_next"
check "the option page shows" at "$option_next" options
check "the options' boxes carry their texts" \
  [ "$(text_of "$option_on")|$(text_of "$option_off")" = "Start the monitor with Windows|Send anonymous reports" ]
check "each box starts as its option says" eval 'checked $option_on && ! checked $option_off'
# The frame must keep answering while the engine works on another thread.
ui_limit=360 ui watch 300000 "$finish_button" >"$out/watch.txt" &
watch_pid=$!
sleep 1
click "$option_next"
check "the progress page shows" at "$progress_status" progress
check "the finish page shows" at "$finish_button" finish
wait "$watch_pid"
longest=$(sed -n 's/^longest_ms\t//p' "$out/watch.txt")
echo "frame answer times during the install: longest ${longest:-?} ms," \
  "average $(sed -n 's/^average_ms\t//p' "$out/watch.txt") ms over" \
  "$(sed -n 's/^samples\t//p' "$out/watch.txt") messages (goal: under 200 ms)"
check "the frame answered within 1 s all through the install" [ "${longest:-99999}" -lt 1000 ]
check "the finish page shows no restart choice after a fresh install" \
  eval '[ "$(control_field $finish_now 5)$(control_field $finish_later 5)" = 00 ]'
check "every page was the only one visible" always_one_page
click "$finish_button"
end_wizard
check "the run exits 3010: the driver file asks for a restart" exit_is 3010
check "the recommended composes are installed" \
  composes_installed "$src" "$install_dir" Kernel Skinlet Scanner Monitor Lang0409
check "the other composes are not" composes_absent "$install_dir" Lang0804
check "the product is recorded as installed" product_recorded "$install_dir"
check "the options are called with the boxes' first states" [ "$(option_calls)" = "1 0" ]

# ============ minimum ============
new_machine wizard-minimum
prepare_machine "$stage/dist"
start_wizard 'P:\dist\ZrInstall.exe'
at "$welcome_next" && click "$welcome_next"
at "$agree_next" && agree_and_go
at "$mode_next" && click "$mode_minimum" && click "$mode_next"
check "minimum: the path page follows the mode page" at "$path_next"
click "$path_next"
at "$summary_text"
check "minimum: the summary leaves the monitor out" eval '! grep -q "Real-time monitor" <<<"$(text_of $summary_text)"'
click "$summary_next"
# Both boxes changed: each option gets the other state.
at "$option_next" && click "$option_on" && click "$option_off" && click "$option_next"
check "minimum: the finish page shows" at "$finish_button"
click "$finish_button"
end_wizard
check "minimum: the run exits 3010" exit_is 3010
check "minimum: the minimum composes are installed" \
  composes_installed "$src" "$install_dir" Kernel Skinlet Scanner Lang0409
check "minimum: the monitor and Chinese are not" composes_absent "$install_dir" Monitor Lang0804
check "minimum: the product is recorded as installed" product_recorded "$install_dir"
check "minimum: the changed boxes reach the options" [ "$(option_calls)" = "0 1" ]

# ============ custom: the tree changed ============
new_machine wizard-custom
prepare_machine "$stage/dist"
start_wizard 'P:\dist\ZrInstall.exe'
at "$welcome_next" && click "$welcome_next"
at "$agree_next" && agree_and_go
at "$mode_next" && click "$mode_custom" && click "$mode_next"
check "custom: the component page shows" at "$module_tree" components
tree_items >"$out/tree.txt"
sed 's/^/   tree: /' "$out/tree.txt"
check "custom: the kernel is locked (red tick)" [ "$(tree_state Kernel)" = 2 ]
check "custom: the monitor starts ticked" [ "$(tree_state 'Real-time monitor')" = 1 ]
check "custom: Chinese starts empty" [ "$(tree_state 'Simplified Chinese')" = 4 ]
ui tree-click 'Real-time monitor' >/dev/null
tree_items >"$out/tree.txt"
check "custom: emptying the monitor empties the scanner it depends on" \
  eval '[ "$(tree_state "On-demand scanner")$(tree_state Antivirus)" = 44 ]'
ui tree-click 'On-demand scanner' >/dev/null
ui tree-click 'Simplified Chinese' >/dev/null
ui tree-click Kernel >/dev/null
tree_items >"$out/tree.txt"
sed 's/^/   tree after the clicks: /' "$out/tree.txt"
check "custom: the monitor stays empty and the scanner ticked again" \
  eval '[ "$(tree_state "Real-time monitor")$(tree_state "On-demand scanner")" = 41 ]'
check "custom: a click ticks Chinese" [ "$(tree_state 'Simplified Chinese')" = 1 ]
check "custom: the locked kernel stays locked" [ "$(tree_state Kernel)" = 2 ]
# What the tree shows chosen (ticked or locked) is what must be installed.
declare -A compose_of=([Kernel]=Kernel [On-demand scanner]=Scanner [Real-time monitor]=Monitor
  [English]=Lang0409 [Simplified Chinese]=Lang0804)
chosen=(Skinlet) left=()
while read -r state title; do
  [ -n "${compose_of[$title]:-}" ] || continue
  case $state in
    1 | 2) chosen+=("${compose_of[$title]}") ;;
    4) left+=("${compose_of[$title]}") ;;
  esac
done <"$out/tree.txt"
snap components-changed
click "$module_next"
at "$path_next"
check "custom: the install path cannot be typed over" \
  eval 'ui type $path_install "C:\\Elsewhere" | grep -q "^refused.*read-only"'
# The install folder chosen in the folder browser instead.
mkdir -p "$SCRATCH/Apps"
click "$path_browse"
ui browse 'P:\Apps' 1 >/dev/null
at "$path_next"
check "custom: the browsed folder is the install path" [ "$(text_of "$path_install")" = 'P:\Apps\Morvanta' ]
click "$path_next"
at "$summary_text" summary-custom
summary=$(text_of "$summary_text")
check "custom: the summary names the browsed folder" grep -qF 'P:\Apps\Morvanta' <<<"$summary"
check "custom: the summary lists Chinese and not the monitor" \
  eval 'grep -q "Simplified Chinese" <<<"$summary" && ! grep -q "Real-time monitor" <<<"$summary"'
click "$summary_next"
at "$option_next" && click "$option_next"
check "custom: the finish page shows" at "$finish_button"
click "$finish_button"
end_wizard
check "custom: the run exits 3010" exit_is 3010
custom_dir="$SCRATCH/Apps/Morvanta"
check "custom: the composes the tree shows chosen are installed in the browsed folder" \
  composes_installed "$src" "$custom_dir" "${chosen[@]}"
check "custom: the ones it shows empty are not" composes_absent "$custom_dir" "${left[@]}"
check "custom: the product is recorded as installed" product_recorded "$custom_dir"
check "custom: nothing goes to the default folder" [ ! -e "$install_dir" ]

echo "screenshots: $shots"
finish
