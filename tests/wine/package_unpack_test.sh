#!/usr/bin/env bash
# The sample product through the package tool and the setup: pkgtool.exe
# builds the package, "setup.exe -p" writes ZrInstall.exe from a list file,
# a signed copy still unpacks, and ZrInstall.exe unpacks itself into the work
# folder behind the decompress dialog (screenshot under build/), extracts the
# setup files and opens the wizard; Abort there ends the run and leaves
# nothing behind, not even a deletion waiting for a restart.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

shots="$project_root/build/wine-shots"
mkdir -p "$shots"
export SETUP_EXIT_PAUSE_MS=0

new_machine package-unpack
need_display
mkdir -p "$SCRATCH/dist"
cp -r "$project_root/fixtures/sample-product" "$SCRATCH/src"
cp "$WIN32_BIN/setup.exe" "$WIN32_BIN/pkgtool.exe" "$WIN32_BIN/uidriver.exe" "$SCRATCH/dist/"

run_wine 120 'P:\dist\pkgtool.exe' package build 'P:\src' 'P:\dist\zrbigpack.dat'
check "pkgtool.exe package build succeeds" [ $? -eq 0 ]
check "no partial package is left" [ ! -e "$SCRATCH/dist/zrbigpack.dat.partial" ]
listing=$(run_wine 60 'P:\dist\pkgtool.exe' box list 'P:\dist\zrbigpack.dat' | tr -d '\r')
check "the package names the product" grep -qx "products: zr2008_mul" <<<"$listing"
check "the product description comes first" \
  [ "$(sed -n 4p <<<"$listing" | cut -f2)" = "FIX_zr2008_mul_1" ]

printf '[SetupFile]\r\nFileNum=2\r\n[ZrFileLocalName]\r\nfile1=setup.exe\r\nfile2=zrbigpack.dat\r\n[ZrFileLocalPath]\r\nfile1=\r\nfile2=P:\\dist\r\n' \
  >"$SCRATCH/dist/files.ini"
run_wine 60 'P:\dist\setup.exe' -p 'P:\dist\files.ini'
check "setup.exe -p ends with 0" [ $? -eq 0 ]
check "ZrInstall.exe is written beside the list" [ -f "$SCRATCH/dist/ZrInstall.exe" ]
records=$(run_wine 60 'P:\dist\pkgtool.exe' bundle list 'P:\dist\ZrInstall.exe' | tr -d '\r')
echo "$records"
check "the bundle holds setup.exe and zrbigpack.dat" \
  [ "$(cut -f2 <<<"$records" | tr '\n' ' ')" = "setup.exe zrbigpack.dat " ]
size=$(stat -c %s "$SCRATCH/dist/ZrInstall.exe")
length=$(od -An -t u8 -j 30 -N 8 "$SCRATCH/dist/ZrInstall.exe" | tr -d ' ')
check "BundleLength is the file's length" [ "$length" = "$size" ]

# --- Authenticode signature appended after the bundle ---
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Morvanta Test Signing" \
  -keyout "$SCRATCH/key.pem" -out "$SCRATCH/cert.pem" >/dev/null 2>&1
osslsigncode sign -certs "$SCRATCH/cert.pem" -key "$SCRATCH/key.pem" -n "Morvanta Setup" \
  -in "$SCRATCH/dist/ZrInstall.exe" -out "$SCRATCH/signed.exe" >/dev/null 2>&1
check "the bundle can be signed" [ -f "$SCRATCH/signed.exe" ]
verifies() { osslsigncode verify -CAfile "$SCRATCH/cert.pem" -in "$1" >/dev/null 2>&1; }
check "the signature verifies" verifies "$SCRATCH/signed.exe"
check "the certificate table follows the bundle" \
  [ "$(stat -c %s "$SCRATCH/signed.exe")" -gt "$size" ]
run_wine 60 'P:\dist\pkgtool.exe' bundle extract 'P:\signed.exe' 'P:\out'
check "the signed bundle still unpacks" cmp "$SCRATCH/out/zrbigpack.dat" "$SCRATCH/dist/zrbigpack.dat"

# --- ZrInstall.exe unpacks itself behind the decompress dialog ---
mkdir -p "$SCRATCH/run"
cp "$SCRATCH/signed.exe" "$SCRATCH/run/ZrInstall.exe"
log="$DRIVE_C/windows/ZRLog/Setup.log"
run_wine 120 'P:\run\ZrInstall.exe' &
setup_pid=$!
shown=0
for _ in $(seq 200); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Morvanta Setup"'; then
    shown=1
    sleep 0.2
    xwd -root -silent | /usr/bin/convert xwd:- "$shots/decompress_dialog.png"
    break
  fi
  sleep 0.05
done
# The wizard opens on its welcome page; meanwhile the work folder holds what
# was unpacked and extracted.
check "the wizard shows its welcome page" run_wine 60 'P:\dist\uidriver.exe' wait-page 13102 30000
work="$(temp_folder)/MORVANTA"
for name in zrbigpack.dat setup.exe zr2008_mul.ini Setup_zr2008_mul.ini Compose/Kernel.ini \
            ZrUpdatePack/lang/english.lng Skinlet.dll; do
  check "the work folder holds $name" [ -n "$(find "$work" -ipath "$work/$name" 2>/dev/null)" ]
done
run_wine 30 'P:\dist\uidriver.exe' click 13103 >/dev/null
wait "$setup_pid"
code=$?
check "the decompress dialog was shown" [ "$shown" -eq 1 ]
# Abort leaves the wizard without finishing: a cancelled run (1602; the host
# sees the low eight bits).
check "ZrInstall.exe ends with 1602" [ "$code" -eq $((1602 % 256)) ]
check "the run ends as Type 1 Status 1,0" grep -q "Type 1 Status 1,0" "$log"
check "the work folder is gone at exit" [ ! -e "$work" ]
# Everything went at once, so no deletion waits for a restart: a pending
# rename would tell deployment tools that the machine must restart.
pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
  /v PendingFileRenameOperations 2>/dev/null | tr -d '\r')
check "no deletion of the work folder waits for a restart" \
  bash -c "! grep -qi MORVANTA <<<\"\$1\"" _ "$pending"

finish
