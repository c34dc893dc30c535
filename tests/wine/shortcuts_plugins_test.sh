#!/usr/bin/env bash
# Shortcuts and option plug-ins under Wine: real .lnk files in the all-users
# programs menu and desktop, known by the key in their description; the
# folder renamed through the title map when the language changes; links
# removed wherever they are; the option host (Prefset.dll) told about pages in
# order, and a missing host leaving PluginError08 values that the next run
# retries.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

new_machine shortcuts-plugins
cp "$WIN32_BIN/shortcuts_probe.exe" "$WIN32_BIN/Quillbase.dll" "$SCRATCH/"
probe() { run_wine 60 'P:\shortcuts_probe.exe' "$@" 2>/dev/null | tr -d '\r'; }
has_line() { grep -qxF "$1" <<<"$2"; }
lacks() { ! grep -qF "$1" <<<"$2"; }

english_folder="Morvanta Antivirus"
chinese_folder=$(printf '\xe5\xa2\xa8\xe5\x87\xa1\xe6\x9d\x80\xe6\xaf\x92')
chinese_agent=$(printf '\xe5\xa2\xa8\xe5\x87\xa1\xe5\x8a\xa9\xe6\x89\x8b')

out=$(probe setup)
check "the install root and the installed compose are in place" has_line "setup=0" "$out"
probe language 409 >/dev/null

# --- creating in English ---
out=$(probe create)
echo "$out"
check "every product link is created" has_line "product=1" "$out"
check "every compose link is created" has_line "compose=1" "$out"
out=$(probe links)
echo "$out"
menu_dir=$(find "$DRIVE_C" -type d -path '*Start Menu/Programs' | grep -iv '/users/[^/]*/AppData\|/users/[^/]*/Start Menu' | head -n 1)
desktop_dir=$(find "$DRIVE_C/users/Public" -maxdepth 1 -type d -name Desktop | head -n 1)
check "the programs menu is the all-users one ($menu_dir)" [ -d "$menu_dir/$english_folder" ]
check "the menu link file is there" [ -s "$menu_dir/$english_folder/Morvanta Agent.lnk" ]
check "the desktop link is on the all-users desktop ($desktop_dir)" [ -s "$desktop_dir/Morvanta Agent.lnk" ]
check "the menu link reads back with target, arguments and key" \
  has_line 'link=\Morvanta Antivirus\Morvanta Agent.lnk|P:\root\Kernel\ZrAgent.exe|-Start|agent' "$out"
check "the desktop link reads back" \
  has_line 'link=\Morvanta Agent.lnk|P:\root\Kernel\ZrAgent.exe|-Start|agent' "$out"
check "the compose link lies in the product folder" \
  has_line 'link=\Morvanta Antivirus\Agent Help.lnk|P:\root\Kernel\ZrAgent.exe|-Help|help' "$out"
check "the title map names the folder" has_line "map=$english_folder" "$out"
check "the menu's desktop.ini is hidden, system and archive" has_line "map_attributes=38" "$out"
check "the folder's desktop.ini names its icon" \
  grep -qa 'I.c.o.n.F.i.l.e' "$menu_dir/$english_folder/desktop.ini"

# --- the same again in Chinese ---
probe language 804 >/dev/null
out=$(probe create)
check "the links are created again in Chinese" has_line "product=1" "$out"
out=$(probe links)
echo "$out"
check "the folder is renamed through the map" [ -d "$menu_dir/$chinese_folder" ]
check "the English folder is gone" [ ! -e "$menu_dir/$english_folder" ]
check "the English menu link is replaced" [ ! -e "$menu_dir/$chinese_folder/Morvanta Agent.lnk" ]
check "the Chinese menu link is there" [ -s "$menu_dir/$chinese_folder/$chinese_agent.lnk" ]
check "the English desktop link is replaced" [ ! -e "$desktop_dir/Morvanta Agent.lnk" ]
check "the Chinese desktop link is there" [ -s "$desktop_dir/$chinese_agent.lnk" ]
check "the map names the renamed folder" has_line "map_set=1" "$out"
check "one link per key in each place" [ "$(grep -c '|agent$' <<<"$out")" -eq 2 ]

# --- removal, also from a folder the product never made ---
out=$(probe extra "Other Tools")
check "a link with the key and one without lie in another folder" has_line "extra=1" "$out"
probe remove >/dev/null
out=$(probe links)
echo "$out"
check "no link keyed agent is left" lacks "|agent" "$out"
check "no link keyed AGENT is left" lacks "|AGENT" "$out"
check "no link keyed help is left" lacks "|help" "$out"
check "the other link stays" has_line 'link=\Other Tools\Keep.lnk|C:\windows\notepad.exe||someone else' "$out"
check "the product folder is removed" [ ! -e "$menu_dir/$chinese_folder" ]
check "the map entry is removed" has_line "map_set=0" "$out"

# --- option plug-ins ---
journal="$(temp_folder)/MorvantaStandIns.log"
rm -f "$journal"
probe plugins new >/dev/null
out=$(probe pending)
echo "$out"
check "a missing host leaves General.dll_1" grep -qF 'pending=General.dll_1={11bf0000-1000-4cfb-8fef-23ee427327d4},{22bf0000-2000-4cfb-8fef-23ee427327d4},General.dll,Options' <<<"$out"
check "a missing host leaves General.dll_2" grep -qF 'pending=General.dll_2=' <<<"$out"
check "a missing host leaves General.dll_3" grep -qF 'pending=General.dll_3=,{44bf0000' <<<"$out"

mkdir -p "$SCRATCH/root/Options"
cp "$WIN32_BIN/Prefset.dll" "$SCRATCH/root/Options/"
probe plugins new >/dev/null
out=$(probe pending)
check "the next run retries the pending values" [ -z "$out" ]
probe plugins remove >/dev/null
calls=$(tr -d '\r' <"$journal" 2>/dev/null | grep '^Prefset.dll' | sed 's/^Prefset.dll //')
echo "$calls"
expected=$(cat <<'LIST'
InsertModule {11BF0000-1000-4CFB-8FEF-23EE427327D4} {22BF0000-2000-4CFB-8FEF-23EE427327D4} General.dll Options
InsertModule {11BF0000-1000-4CFB-8FEF-23EE427327D4} {33BF0000-3000-4CFB-8FEF-23EE427327D4} General.dll Options
InsertModule {00000000-0000-0000-0000-000000000000} {44BF0000-4000-4CFB-8FEF-23EE427327D4} General.dll Options
SaveToXML
InsertModule {11BF0000-1000-4CFB-8FEF-23EE427327D4} {22BF0000-2000-4CFB-8FEF-23EE427327D4} General.dll Options
InsertModule {11BF0000-1000-4CFB-8FEF-23EE427327D4} {33BF0000-3000-4CFB-8FEF-23EE427327D4} General.dll Options
InsertModule {00000000-0000-0000-0000-000000000000} {44BF0000-4000-4CFB-8FEF-23EE427327D4} General.dll Options
SaveToXML
RemoveModule {22BF0000-2000-4CFB-8FEF-23EE427327D4} 1
RemoveModule {33BF0000-3000-4CFB-8FEF-23EE427327D4} 1
RemoveModule {44BF0000-4000-4CFB-8FEF-23EE427327D4} 1
SaveToXML
LIST
)
check "the host sees the retries, the insertions and the removals in order" [ "$calls" = "$expected" ]
check "the host's saved page tree is empty after the removals" \
  bash -c "! grep -q Page '$SCRATCH/root/Options/Prefset.xml'"

finish
