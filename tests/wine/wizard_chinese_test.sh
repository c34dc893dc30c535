#!/usr/bin/env bash
# An install through the wizard in Chinese: with LangID=2052 in [Main] every
# page, the frame and the tree show the setup file's [2052] texts (read back
# from the controls and compared with the file), drawn with real glyphs in
# the screenshots kept for people to look at.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wizard_lib.sh"

new_machine wizard-chinese
stage="$SCRATCH/stage"
src="$stage/src"
check "the sample product gets the built skin library" make_sample "$src"
main_switch "$src/$setup_file" LangID 2052
check "the Chinese package builds" build_bundle "$src" "$stage/dist"
prepare_machine "$stage/dist"
shots_in wizard_chinese

zh() { language_text "$src/$setup_file" 2052 "$1"; }
# Texts the pages set while they run, not the fill by control id.
runtime_ids=" 12902 13404 13416 13419 1002 13510 13530 13610 "

# chinese_page TEMPLATE: the page's title and every control that has a
# [2052] text show that text (a "||" in it shown as a line break); lists
# what differs.
chinese_page() {
  local template=$1 id text expected compared=0 differ=""
  [ "$(awk -F'\t' '$1 == "page" {print $3}' <<<"$page")" = "$(zh "$template")" ] ||
    differ+=" title"
  while IFS=$'\t' read -r _ id _ _ _ _ text; do
    [[ $runtime_ids == *" $id "* ]] && continue
    expected=$(zh "$id")
    [ -n "$expected" ] || continue
    compared=$((compared + 1))
    [ "$text" = "$(as_shown "$expected")" ] || differ+=" $id:'$text'"
  done < <(grep '^control' <<<"$page")
  [ -z "$differ" ] || echo "differ:$differ"
  [ -z "$differ" ] && [ "$compared" -gt 0 ]
}

start_wizard 'P:\dist\ZrInstall.exe'
at "$welcome_next" welcome
check "the frame's title is [2052] text 130" \
  [ "$(awk -F'\t' '$1 == "frame" {print $3}' <<<"$page")" = "$(zh 130)" ]
check "the welcome page shows the [2052] texts" chinese_page 131
click "$welcome_next"
at "$agree_next" agreement
check "the agreement page shows the [2052] texts" chinese_page 129
check "its agreement is [2052] 12920 to 12923" \
  [ "$(text_of 12902)" = "$(agreement_text "$src/$setup_file" 2052)" ]
agree_and_go
at "$mode_next" install-mode
check "the install mode page shows the [2052] texts" chinese_page 138
click "$mode_custom" && click "$mode_next"
at "$module_tree" components
check "the component page shows the [2052] texts" chinese_page 132
tree_items >"$out/tree.txt"
sed 's/^/   tree: /' "$out/tree.txt"
check "the tree shows the Chinese titles" \
  eval '[ -n "$(tree_state 内核)" ] && [ -n "$(tree_state 简体中文)" ] && [ -z "$(tree_state Kernel)" ]'
click "$module_next"
at "$path_next" path
check "the path page shows the [2052] texts" chinese_page 134
click "$path_next"
at "$summary_text" summary
check "the summary page shows the [2052] texts" chinese_page 133
check "the summary starts with [2052] text 13381" \
  eval '[[ "$(text_of $summary_text)" == "$(zh 13381)"* ]]'
click "$summary_next"
at "$option_next" options
check "the option page shows the [2052] texts" chinese_page 155
click "$option_next"
at "$progress_status" progress
check "the progress page shows the [2052] texts" chinese_page 135
check "its header is [2052] text 15111" [ "$(text_of 13510)" = "$(zh 15111)" ]
at "$finish_button" finish
check "the finish page shows the [2052] texts" chinese_page 136
click "$finish_button"
end_wizard
check "the Chinese run exits 3010" exit_is 3010
check "the recommended composes are installed" \
  composes_installed "$src" "$install_dir" Kernel Skinlet Scanner Monitor Lang0409
check "the product is recorded as installed" product_recorded "$install_dir"

echo "screenshots: $shots"
finish
