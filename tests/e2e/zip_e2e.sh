#!/usr/bin/env bash
# End to end: the zip viewer in a real X server (Xvfb), driven by real key
# presses (xdotool) with the host's zip and unzip. Enter on a zip file opens
# the viewer's own window; Space and Shift+Space extract the member under
# the cursor without and with its folders, Delete takes one out of the zip
# file, Ctrl+C opens the comment window and Ctrl+Q closes the viewer, whose
# place is then found in the user profile.
set -euo pipefail
exe=$1
. "$(dirname "$0")/e2e_common.sh"
e2e_begin dovrel-zip-e2e Xvfb xdotool zip unzip

mkdir -p "$work"/{C,D,src/sub}
echo alpha > "$work/src/a.txt"
echo beta > "$work/src/sub/b.txt"
echo gamma > "$work/src/space name.txt"
(cd "$work/src" && zip -q -r "$work/C/DATA.ZIP" a.txt "space name.txt" sub)
export DOVREL_DRIVES="C=$work/C;D=$work/D"

e2e_start_x
e2e_start_dovrel "$exe"

key() { xdotool key --clearmodifiers "$@"; sleep 0.4; }
# Waits up to 10 seconds for a command to succeed.
within() {
  for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
shown() { xdotool search --onlyvisible --name "^$1\$"; }
gone() { ! shown "$1"; }
members() { unzip -Z1 "$work/C/DATA.ZIP" | sort | tr '\n' ' '; }

# The source and the destination are C:\, whose first entry is DATA.ZIP.
key Return
viewer=$(timeout 15 xdotool search --sync --onlyvisible --name '^Zip Viewer$' | head -n1 || true)
check "Enter on the zip file opens the viewer's window" "$([ -n "$viewer" ] && echo ok)"
[ -n "$viewer" ] || { cat "$work/out.log"; exit 1; }
xdotool windowfocus --sync "$viewer" 2>/dev/null || true
sleep 1

# The rows are sorted by name: a.txt, space name.txt, sub/ and sub/b.txt;
# the cursor starts on the first.
# Each action waits for the end of the last one's child, as the viewer does.
key space
check "Space extracts the member without its folders" "$(within test -f "$work/C/a.txt" && echo ok)"
within gone Unzip || true
sleep 0.5
key Down
key Down
key Down
key shift+space
check "Shift+Space extracts it with its folders" "$(within test -f "$work/C/sub/b.txt" && echo ok)"
check "the folders are kept only by Shift+Space" "$([ ! -e "$work/C/b.txt" ] && echo ok)"
within gone Unzip || true
sleep 0.5
key Up
key Up
key Delete
deleted() { [ "$(members)" = "a.txt sub/ sub/b.txt " ]; }
check "Delete takes the member out of the zip file" "$(within deleted && echo ok)"

key ctrl+c
check "Ctrl+C opens the comment window" "$(within shown 'Zip File Comment' && echo ok)"
comment=$(shown 'Zip File Comment' | head -n1 || true)
[ -n "$comment" ] && xdotool windowfocus --sync "$comment" 2>/dev/null || true
key alt+F4
check "the comment window closes from its system menu" "$(within gone 'Zip File Comment' && echo ok)"

xdotool windowfocus --sync "$viewer" 2>/dev/null || true
key ctrl+q
check "Ctrl+Q closes the viewer" "$(within gone 'Zip Viewer' && echo ok)"

xdotool windowfocus --sync "$wid" 2>/dev/null || true
key alt+F4
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "FAIL: Dovrel still runs after Alt+F4"; exit 1; fi
app=""

ini="$XDG_CONFIG_HOME/dovrel/user.ini"
check "the viewer's place is stored under ZipShell" "$(grep -q '^ZipShell = ' "$ini" && echo ok)"
leftover=$(find "$work/runtime" -name 'dv*' | wc -l)
check "no temporary file is left" "$([ "$leftover" -eq 0 ] && echo ok)"
folders=$(find "$work/runtime" -name 'tmp-*' | wc -l)
check "the copy's temporary folder went with it" "$([ "$folders" -eq 0 ] && echo ok)"
[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
