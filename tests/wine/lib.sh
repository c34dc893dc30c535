# Sourced by every Wine test: gives each test group its own copy of the booted
# prefix, with the host's root unmapped and the group's scratch folder as P:.
#
# Environment (set by CTest, or by hand when running one test):
#   WINE_TEMPLATE  the booted prefix to copy (booted here when missing)
#   WINE_MACHINES  where the copies live
#   WIN32_BIN      the Windows build's bin folder
set -u
here_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project_root=$(cd "$here_lib/../.." && pwd)
: "${WINE_TEMPLATE:=$project_root/build/wine/template}"
: "${WINE_MACHINES:=$project_root/build/wine/machines}"
: "${WIN32_BIN:=$project_root/build/win32/bin}"
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="

passes=0
fails=0
machines_made=()
xvfb_pid=

# Ends the group's Wine server and display. Each machine is a whole prefix
# (over a gigabyte), so a group that passed removes its machines; a group that
# failed keeps them to look at (KEEP_MACHINES=1 keeps them always).
on_exit() {
  local status=$?
  wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ "$status" -eq 0 ] && [ "$fails" -eq 0 ] && [ -z "${KEEP_MACHINES:-}" ]; then
    rm -rf "${machines_made[@]}"
  fi
}
trap on_exit EXIT

# check DESCRIPTION COMMAND...: runs the command and counts the result.
check() {
  local description=$1
  shift
  if "$@"; then
    echo "ok - $description"
    passes=$((passes + 1))
  else
    echo "FAIL - $description"
    fails=$((fails + 1))
  fi
}

# Boots the template once; concurrent tests wait for the first one.
boot_template() {
  mkdir -p "$(dirname "$WINE_TEMPLATE")"
  (
    flock 9
    if [ ! -f "$WINE_TEMPLATE/.booted" ]; then
      rm -rf "$WINE_TEMPLATE"
      WINEPREFIX="$WINE_TEMPLATE" wineboot -i >/dev/null 2>&1
      WINEPREFIX="$WINE_TEMPLATE" wineserver -w
      touch "$WINE_TEMPLATE/.booted"
    fi
  ) 9>"$WINE_TEMPLATE.lock"
}

# new_machine NAME: a fresh copy of the template as WINEPREFIX, SCRATCH as P:.
new_machine() {
  boot_template
  local dir="$WINE_MACHINES/$1"
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  rm -rf "$dir"
  machines_made+=("$dir")
  mkdir -p "$dir/scratch"
  cp -a "$WINE_TEMPLATE" "$dir/prefix"
  rm -f "$dir/prefix/dosdevices/z:"
  ln -s "$dir/scratch" "$dir/prefix/dosdevices/p:"
  export WINEPREFIX="$dir/prefix"
  SCRATCH="$dir/scratch"
  DRIVE_C="$WINEPREFIX/drive_c"
  # Window captions draw their buttons with Marlett, which Wine only finds
  # in the prefix's font folder; without it the close button shows an "r".
  cp -n /usr/share/wine/fonts/marlett.ttf "$DRIVE_C/windows/Fonts/" 2>/dev/null || true
  use_cjk_font
}

# Chinese pages need a font with Chinese glyphs, and Wine's own fonts have
# none: a dialog in "MS Shell Dlg" (Tahoma under Wine) would show boxes.
# Tahoma, Microsoft Sans Serif and the other dialog fonts already link to
# SimSun for the glyphs they lack, so the machine gets WenQuanYi Micro Hei
# (fonts-wqy-microhei, scripts/deps.sh) in its font folder and under the name
# SimSun. The registry value goes into the user's registry file while no Wine
# server runs for the machine, which costs no Wine start.
cjk_font_file=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
use_cjk_font() {
  if [ ! -f "$cjk_font_file" ]; then
    echo "no Chinese font ($cjk_font_file): run scripts/deps.sh" >&2
    return 1
  fi
  cp -n "$cjk_font_file" "$DRIVE_C/windows/Fonts/"
  grep -q '^\[Software\\\\Wine\\\\Fonts\\\\Replacements\]' "$WINEPREFIX/user.reg" ||
    printf '\n[Software\\\\Wine\\\\Fonts\\\\Replacements] 0\n"SimSun"="WenQuanYi Micro Hei"\n' \
      >>"$WINEPREFIX/user.reg"
}

# Starts an X server for tests that show windows, unless one is there. Xvfb
# picks a free display itself, so tests running side by side do not collide.
need_display() {
  if [ -n "${DISPLAY:-}" ]; then
    use_virtual_desktop
    return 0
  fi
  local fd_file
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
  if [ ! -s "$fd_file" ]; then
    echo "Xvfb did not start" >&2
    rm -f "$fd_file"
    return 1
  fi
  export DISPLAY=":$(tr -d '\n' <"$fd_file")"
  rm -f "$fd_file"
  use_virtual_desktop
}

# Without a window manager, windows would have no frames; Wine's own desktop
# window draws them as Windows would, so screenshots show what a person sees.
use_virtual_desktop() {
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  wineserver -w  # the desktop is chosen when the server starts
}

# run_wine SECONDS PROGRAM ARGS...: runs a Windows program with a time limit.
run_wine() {
  local limit=$1
  shift
  # From the scratch folder (P:), which the prefix can reach: it has no Z: drive.
  (cd "${SCRATCH:-/}" && timeout --kill-after=5 "$limit" wine "$@")
}

# The Windows temp folder of the prefix's user, as a host path.
temp_folder() {
  local user_dir
  user_dir=$(ls -d "$DRIVE_C/users/"*/ 2>/dev/null | grep -v '/Public/$' | head -n 1)
  if [ -d "${user_dir}AppData/Local/Temp" ]; then
    echo "${user_dir}AppData/Local/Temp"
  else
    echo "${user_dir}Temp"
  fi
}

# add_helper_compose SRC COMPOSE FILE [TITLE]: gives the sample product's source
# tree at SRC a hidden base compose COMPOSE, in every group, that installs the
# built stand-in FILE into the folder COMPOSE: Options with the option host
# (Prefset.dll), ZRFileMon with the file guard (Vaultix.dll).
add_helper_compose() {
  local src=$1 compose=$2 file=$3 title=${4:-$2}
  mkdir -p "$src/files/$compose"
  cp "$WIN32_BIN/$file" "$src/files/$compose/"
  tr -d '\r' <"$src/zr2008_mul.ini" |
    sed -e "/^all=/s/\$/,$compose/" -e "/^default=/s/\$/,$compose/" -e "/^small=/s/\$/,$compose/" \
      -e "s/^\\[ShortcutFolder\\]\$/[$compose]\\nType=1\\nBase=1\\nHide=1\\nTitle0409=$title\\nTitle0804=$title\\n\\n&/" |
    sed 's/$/\r/' >"$src/zr2008_mul.ini.new"
  mv "$src/zr2008_mul.ini.new" "$src/zr2008_mul.ini"
  printf '%s\r\n' '[Version]' "Path=$compose" 'CurVersion=1' 'Size=65536' 'FileSize=0000000000' '' \
    '[HaveSection]' "$compose=${compose}Files" '' '[Info]' "Title0409=$title" "Title0804=$title" '' \
    "[${compose}Files]" "$file=,,0,0,0,470,1,1,0,0,,,0,Build_0001,0,0" >"$src/compose/$compose.ini"
}

# host_path ROOT RELATIVE: RELATIVE under ROOT, each name matched without case
# as Windows does.
host_path() {
  local path=$1 name match
  local -a names
  IFS=/ read -ra names <<<"$2"
  for name in "${names[@]}"; do
    match=$(ls -A "$path" 2>/dev/null | grep -ixF -- "$name" | head -n 1)
    path="$path/${match:-$name}"
  done
  echo "$path"
}

# Prints the closing line and exits with the result.
finish() {
  echo "$passes passed, $fails failed"
  [ "$fails" -eq 0 ]
  exit
}
