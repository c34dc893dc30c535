#!/usr/bin/env bash
# Shortcuts and option plug-ins through enginectl.exe and the sample product:
# the product's and Scanner's links in the all-users programs menu and desktop,
# known by the key in their description; PluginError08 values left while the
# option host is missing and retried once an Options compose brings it; the
# folder renamed and the links replaced by an install in the other language;
# the uninstall removing the links and the host seeing the removals last.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

new_machine shortcuts-e2e
dist="$SCRATCH/dist"
mkdir -p "$dist"
src="$SCRATCH/src"
cp -r "$project_root/fixtures/sample-product" "$src"
cp "$WIN32_BIN/ZrAgent.exe" "$src/files/Kernel/"
cp "$WIN32_BIN/ZrComSvc.dll" "$WIN32_BIN/ZrDriver.dll" "$src/files/Scanner/"
cp "$WIN32_BIN/ZrMonitor.exe" "$WIN32_BIN/ZrTray.exe" "$src/files/Monitor/"
# Quillbase.dll beside both programs: the engine reads the interface language
# from the settings hive that shortcuts_probe.exe writes.
cp "$WIN32_BIN/enginectl.exe" "$WIN32_BIN/pkgtool.exe" "$WIN32_BIN/shortcuts_probe.exe" \
  "$WIN32_BIN/Quillbase.dll" "$dist/"

root="$SCRATCH/Morvanta AV"
win_root='P:\Morvanta AV\'
out="$SCRATCH/out"
mkdir -p "$out"
plugin_key='HKLM\Software\Morvanta\PluginError08'
page1='{5c2e7a10-3b1d-4e8a-9f60-1a2b3c4d5e01}'
page2='{5c2e7a10-3b1d-4e8a-9f60-1a2b3c4d5e02}'
english_folder="Morvanta Antivirus"
chinese_folder=$(printf '\xe5\xa2\xa8\xe5\xb8\x86\xe6\x9d\x80\xe6\xaf\x92')
chinese_scan=$(printf '\xe6\x89\xab\xe6\x8f\x8f\xe5\x99\xa8')

build_package() {  # SOURCE-DIR NAME
  run_wine 120 'P:\dist\pkgtool.exe' package build "P:\\$1" "P:\\dist\\$2.dat" >/dev/null
}
runs=0
enginectl() {
  runs=$((runs + 1))
  run_wine 280 'P:\dist\enginectl.exe' --root "$win_root" "$@" >"$out/$runs.raw"
  tr -d '\r' <"$out/$runs.raw" >"$out/$runs.txt"
}
last_result() { tail -n 1 "$out/$runs.txt"; }
probe() { run_wine 60 'P:\dist\shortcuts_probe.exe' "$@" 2>/dev/null | tr -d '\r'; }
has_line() { grep -qxF "$1" <<<"$2"; }
lacks() { ! grep -qF "$1" <<<"$2"; }
pending() { wine reg query "$plugin_key" /reg:32 2>/dev/null | tr -d '\r' | grep REG_SZ; }
host_calls() {
  tr -d '\r' <"$(temp_folder)/MorvantaStandIns.log" 2>/dev/null | sed -n 's/^Prefset.dll //p'
}

menu_dir=$(find "$DRIVE_C" -type d -path '*Start Menu/Programs' |
  grep -iv '/users/[^/]*/AppData\|/users/[^/]*/Start Menu' | head -n 1)
desktop_dir=$(find "$DRIVE_C/users/Public" -maxdepth 1 -type d -name Desktop | head -n 1)

# --- 1. a first install without the option host ---
probe language 409 >/dev/null
build_package src plain
enginectl install 'P:\dist\plain.dat'
check "the install without the host succeeds" [ "$(last_result)" = "result 0" ]
links=$(probe links)
check "a first install makes the menu link" \
  has_line "link=\\$english_folder\\$english_folder.lnk|${win_root}Kernel\\ZRCore.exe|-Start|core" "$links"
check "a first install makes the desktop link" \
  has_line "link=\\$english_folder.lnk|${win_root}Kernel\\ZRCore.exe|-Start|core" "$links"
check "a first install makes Scanner's link in the product folder" \
  has_line "link=\\$english_folder\\On-demand scanner.lnk|${win_root}Scanner\\ZRScan.exe|-Scan|scan" "$links"
values=$(pending)
echo "$values"
check "a missing host leaves ScanPS.dll_1" \
  grep -qE "^ +ScanPS.dll_1 +REG_SZ +,$page1,ScanPS.dll,Scanner\$" <<<"$values"
check "a missing host leaves ScanPS.dll_2" \
  grep -qE "^ +ScanPS.dll_2 +REG_SZ +$page1,$page2,ScanPS.dll,Scanner\$" <<<"$values"
check "the missing host was never called" [ -z "$(host_calls)" ]

# --- 2. the same product with an Options compose holding the host ---
add_helper_compose "$src" Options Prefset.dll
build_package src options
enginectl install 'P:\dist\options.dat'
check "the install with the host succeeds" [ "$(last_result)" = "result 0" ]
check "the host is installed" [ -f "$root/Options/Prefset.dll" ]
check "the next run retried and removed the pending values" [ -z "$(pending)" ]
links=$(probe links)
echo "$links"
check "the product folder is in the all-users programs menu" [ -d "$menu_dir/$english_folder" ]
check "the product link is on the all-users desktop" [ -s "$desktop_dir/$english_folder.lnk" ]
check "the menu link starts ZRCore.exe -Start and holds its key" \
  has_line "link=\\$english_folder\\$english_folder.lnk|${win_root}Kernel\\ZRCore.exe|-Start|core" "$links"
check "the desktop link starts ZRCore.exe -Start and holds its key" \
  has_line "link=\\$english_folder.lnk|${win_root}Kernel\\ZRCore.exe|-Start|core" "$links"
check "Scanner's link lies in the product folder" \
  has_line "link=\\$english_folder\\On-demand scanner.lnk|${win_root}Scanner\\ZRScan.exe|-Scan|scan" "$links"
check "the title map names the folder" has_line "map=$english_folder" "$links"
calls_installed=$(host_calls)

# --- 3. the same package in the other language ---
probe language 804 >/dev/null
enginectl install 'P:\dist\options.dat'
check "the install in Chinese succeeds" [ "$(last_result)" = "result 0" ]
links=$(probe links)
echo "$links"
check "the folder is renamed" [ -d "$menu_dir/$chinese_folder" ]
check "the English folder is gone" [ ! -e "$menu_dir/$english_folder" ]
# The probe prints names in the console's code page, so the Chinese names are
# checked as files; the keys and targets through the probe's lines.
check "the Chinese menu link replaces the English one" \
  [ -s "$menu_dir/$chinese_folder/$chinese_folder.lnk" ] && [ ! -e "$menu_dir/$chinese_folder/$english_folder.lnk" ]
check "the Chinese desktop link replaces the English one" \
  [ -s "$desktop_dir/$chinese_folder.lnk" ] && [ ! -e "$desktop_dir/$english_folder.lnk" ]
check "Scanner's link is in Chinese" [ -s "$menu_dir/$chinese_folder/$chinese_scan.lnk" ]
check "one link per key and place, with the same targets" \
  [ "$(grep -cF "|${win_root}Kernel\\ZRCore.exe|-Start|core" <<<"$links")" -eq 2 ] && \
  [ "$(grep -cF "|${win_root}Scanner\\ZRScan.exe|-Scan|scan" <<<"$links")" -eq 1 ] && \
  [ "$(grep -c '^link=' <<<"$links")" -eq 3 ]
check "the map still names the folder" has_line "map_set=1" "$links"

# --- 4. uninstall ---
enginectl uninstall-products zr2008_mul
check "the uninstall succeeds" [ "$(last_result)" = "result 0" ]
links=$(probe links)
echo "$links"
check "no link keyed core is left" lacks "|core" "$links"
check "no link keyed scan is left" lacks "|scan" "$links"
check "the product folder is removed" [ ! -e "$menu_dir/$chinese_folder" ]
check "the map entry is removed" has_line "map_set=0" "$links"
expected=$(cat <<'LIST'
InsertModule {00000000-0000-0000-0000-000000000000} {5C2E7A10-3B1D-4E8A-9F60-1A2B3C4D5E01} ScanPS.dll Scanner
InsertModule {5C2E7A10-3B1D-4E8A-9F60-1A2B3C4D5E01} {5C2E7A10-3B1D-4E8A-9F60-1A2B3C4D5E02} ScanPS.dll Scanner
SaveToXML
RemoveModule {5C2E7A10-3B1D-4E8A-9F60-1A2B3C4D5E01} 1
RemoveModule {5C2E7A10-3B1D-4E8A-9F60-1A2B3C4D5E02} 1
SaveToXML
LIST
)
calls=$(host_calls)
echo "$calls"
check "the host saw the retried insertions, then the removals, in order" [ "$calls" = "$expected" ]
check "the insertions came with the host's install" [ "$calls_installed" = "$(head -n 3 <<<"$expected")" ]

finish
