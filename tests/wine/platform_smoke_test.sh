#!/usr/bin/env bash
# The platform layer's Windows side against Wine's real calls.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

new_machine platform-smoke
need_display  # the notification icon needs a window and a taskbar
cp "$WIN32_BIN/platform_smoke.exe" "$SCRATCH/"
output=$(run_wine 120 'P:\platform_smoke.exe' 2>&1)
code=$?
echo "$output" | grep -v '^ok' | head -n 40
check "platform smoke checks pass" [ "$code" -eq 0 ]
finish
