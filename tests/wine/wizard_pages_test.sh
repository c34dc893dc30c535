#!/usr/bin/env bash
# The wizard's pages where a person turns back, is warned or gives up, on one
# machine where nothing gets installed: Previous from the option page back to
# the welcome page; Abort on each page before the work (exit 1602, nothing
# installed); Disagree keeping Next off; the at-least-one message when no
# language package is left; the path page's too-little-space warning for a
# small drive, the folder browser refusing a 130-character folder and taking
# a short one; NoShowModuleDlg passing the mode page, with the path page's
# Previous going back to the agreement page.
#
# The small drive is a tmpfs of 64 MB, mounted in a mount namespace of the
# test's own, so that nothing of it outlives the test.
if [ -z "${WIZARD_PRIVATE_MOUNTS:-}" ] && command -v unshare >/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    WIZARD_PRIVATE_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
  elif unshare -rm true 2>/dev/null; then
    WIZARD_PRIVATE_MOUNTS=1 exec unshare -rm bash "$0" "$@"
  fi
fi
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wizard_lib.sh"

new_machine wizard-pages
stage="$SCRATCH/stage"
src="$stage/src"
check "the sample product gets the built skin library" make_sample "$src"
check "the package builds" build_bundle "$src" "$stage/dist"
# A variant that passes the install mode page.
rm -rf "$stage/skip"
cp -r "$src" "$stage/skip"
main_switch "$stage/skip/$setup_file" NoShowModuleDlg 1
check "the NoShowModuleDlg package builds" build_bundle "$stage/skip" "$stage/dist/skip"
prepare_machine "$stage/dist"
shots_in wizard_pages
en() { language_text "$src/$setup_file" 1033 "$1"; }

# aborted PAGE: after Abort on the page, the run exits 1602 and nothing is
# installed.
aborted() {
  end_wizard
  check "Abort on the $1 page exits 1602" exit_is 1602
  check "Abort on the $1 page installs nothing" nothing_installed
}

# --- forward to the option page, Previous back to the welcome page ---
start_wizard 'P:\dist\ZrInstall.exe'
at "$welcome_next" && click "$welcome_next"
at "$agree_next" && agree_and_go
at "$mode_next" && click "$mode_custom" && click "$mode_next"
at "$module_tree" && click "$module_next"
at "$path_next" && click "$path_next"
at "$summary_text" && click "$summary_next"
at "$option_next"
# Each page's Previous and the page it must show.
for back in "options:$option_previous:$summary_text" "summary:$summary_previous:$path_next" \
  "path:$path_previous:$module_tree" "component:$module_previous:$mode_next" \
  "install mode:$mode_previous:$agree_next" "agreement:$agree_previous:$welcome_next"; do
  IFS=: read -r name previous target <<<"$back"
  click "$previous"
  check "Previous on the $name page goes back" at "$target"
done
click "$welcome_abort"
aborted welcome

# --- agreement: Disagree keeps Next off ---
start_wizard 'P:\dist\ZrInstall.exe'
at "$welcome_next" && click "$welcome_next"
at "$agree_next" agreement-disagree
check "Disagree is chosen at first" checked "$agree_no"
check "Disagree keeps Next off" eval '! enabled $agree_next'
check "and the scan box" eval '! enabled $agree_scan'
click "$agree_yes"
at "$agree_next" agreement-agree
check "Agree turns Next on" enabled "$agree_next"
check "and the scan box" enabled "$agree_scan"
click "$agree_no"
at "$agree_next"
check "Disagree again turns Next off" eval '! enabled $agree_next'
check "a click on the disabled Next is refused" \
  eval 'ui click $agree_next | grep -q "^refused.*disabled"'
click "$agree_abort"
aborted agreement

# --- install mode ---
start_wizard 'P:\dist\ZrInstall.exe'
at "$welcome_next" && click "$welcome_next"
at "$agree_next" && agree_and_go
at "$mode_next" && click "$mode_abort"
aborted "install mode"

# --- component tree: no language package left ---
start_wizard 'P:\dist\ZrInstall.exe'
at "$welcome_next" && click "$welcome_next"
at "$agree_next" && agree_and_go
at "$mode_next" && click "$mode_custom" && click "$mode_next"
at "$module_tree"
ui tree-click English >/dev/null
tree_items >"$out/tree.txt"
check "no language package is ticked" \
  eval '[ "$(tree_state English)$(tree_state "Simplified Chinese")" = 44 ]'
click "$module_next"
answer_box 1 components-none-message
check "Next shows the at-least-one message (text 13250)" [ "$box" = "$(en 13250)" ]
check "the message is drawn" box_drawn
check "the component page stays" at "$module_tree" components-none
check "with nothing else visible" one_page
click "$module_abort"
aborted component

# --- path page on a small drive; the folder browser ---
small="$SCRATCH/small"
mkdir -p "$small"
if mount -t tmpfs -o size=64m tmpfs "$small" 2>/dev/null; then
  ln -s "$small" "$WINEPREFIX/dosdevices/s:"
  # A previous install path is the default one.
  wine reg add "$product_key" /v InstallPath /d 'S:\Morvanta' /reg:32 /f >/dev/null 2>&1
  start_wizard 'P:\dist\ZrInstall.exe'
  at "$welcome_next" && click "$welcome_next"
  at "$agree_next" && agree_and_go
  at "$mode_next" && click "$mode_next"
  answer_box 1 path-small-drive-message
  check "a drive with less than 200 MB free shows text 13452" [ "$box" = "$(en 13452)" ]
  check "the warning is drawn" box_drawn
  at "$path_next" path-small-drive
  free=$(text_of "$path_space")
  echo "   free space shown: $free"
  check "the page shows the small drive's free space" grep -qE '^[0-9]{1,2}MB$' <<<"$free"
  check "the page stays usable after the warning" enabled "$path_next"
  wine reg delete "$product_key" /v InstallPath /reg:32 /f >/dev/null 2>&1
else
  echo "# skip: the too-little-space warning needs a small drive (mount -t tmpfs was refused)"
  start_wizard 'P:\dist\ZrInstall.exe'
  at "$welcome_next" && click "$welcome_next"
  at "$agree_next" && agree_and_go
  at "$mode_next" && click "$mode_next"
  at "$path_next"
fi
# A folder of 130 characters on P:, a fixed drive with room enough, and one
# short enough, which is then chosen.
long_name=$(printf 'f%.0s' $(seq 63))
mkdir -p "$SCRATCH/$long_name/$long_name" "$SCRATCH/short"
long_path="P:\\$long_name\\$long_name"
check "the long folder has 130 characters" [ "${#long_path}" = 130 ]
click "$path_browse"
ui browse "$long_path" >/dev/null && snap browse-long-folder
ui browse "$long_path" 2 >"$out/browse.txt"
sed 's/^/   browse: /' "$out/browse.txt"
check "the folder browser refuses a 130-character folder: OK off" grep -qx $'ok\t0' "$out/browse.txt"
check "with text 13453 in its status line" grep -qxF $'status\t'"$(en 13453)" "$out/browse.txt"
click "$path_browse"
ui browse 'P:\short' 1 >"$out/browse.txt"
sed 's/^/   browse: /' "$out/browse.txt"
check "a short folder is accepted: OK on" grep -qx $'ok\t1' "$out/browse.txt"
status=$(sed -n 's/^status\t//p' "$out/browse.txt")
check "with the drive, text 13454 and its free space in the status line" \
  eval '[[ $status =~ ^P(.*[^0-9])[0-9]+\ MB$ ]] && [ "${BASH_REMATCH[1]}" = "$(en 13454)" ]'
at "$path_next" path-browsed
check "the chosen folder gets the product folder" [ "$(text_of "$path_install")" = 'P:\short\Morvanta' ]
check "and the free space of its drive" grep -qE '^[0-9]{3,}MB$' <<<"$(text_of "$path_space")"
click "$path_abort"
aborted path
[ -d "$small" ] && mountpoint -q "$small" && umount "$small"

# --- summary and options ---
for last in summary options; do
  start_wizard 'P:\dist\ZrInstall.exe'
  at "$welcome_next" && click "$welcome_next"
  at "$agree_next" && agree_and_go
  at "$mode_next" && click "$mode_next"
  at "$path_next" && click "$path_next"
  at "$summary_text"
  if [ "$last" = summary ]; then
    click "$summary_abort"
  else
    click "$summary_next"
    at "$option_next" && click "$option_abort"
  fi
  aborted "$last"
done

# --- NoShowModuleDlg=1 ---
start_wizard 'P:\dist\skip\ZrInstall.exe'
at "$welcome_next" && click "$welcome_next"
at "$agree_next" && agree_and_go
check "NoShowModuleDlg: the path page follows the agreement" at "$path_next" path-no-mode-page
click "$path_previous"
check "NoShowModuleDlg: Previous on the path page goes to the agreement page" at "$agree_next"
click "$agree_abort"
aborted agreement

echo "screenshots: $shots"
finish
