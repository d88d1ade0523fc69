#!/usr/bin/env bash
# End to end: Dovrel in a real X server (Xvfb), driven by real key presses
# and mouse clicks (xdotool). Changes the view, the sort and the hidden-files
# filter with their keys, switches drives with the drive buttons, quits with
# Alt+F4, and finds every changed setting in Dovrel.ini.
set -euo pipefail
exe=$1
for tool in Xvfb xdotool; do command -v $tool >/dev/null || { echo "skipped: $tool missing"; exit 77; }; done

work=$(mktemp -d /tmp/dovrel-e2e-XXXXXX)
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "${KEEP_E2E:-}" ] && cp "$work"/*.png /tmp/ 2>/dev/null; rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work"/{C,D,E,home/.config,home/.local/share,runtime}
chmod 700 "$work/runtime"
echo one > "$work/C/one.txt"
echo two > "$work/D/two.txt"
echo hidden > "$work/C/.hidden"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/runtime"
export DOVREL_DRIVES="C=$work/C;D=$work/D;E=$work/E"

display=""
for n in $(seq 90 140); do
  if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display"; exit 1; }
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

cd "$work/C"
"$exe" >"$work/out.log" 2>&1 &
app=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Dovrel$' | head -n1 || true)
if [ -z "$wid" ]; then
  echo "FAIL: no Dovrel window appeared"; cat "$work/out.log"; exit 1
fi
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 1

key() { xdotool key --clearmodifiers "$@"; sleep 0.4; }
key ctrl+v               # names view            -> View 16
key ctrl+shift+F7        # size descending       -> Sort 7
key alt+v o              # View menu, " Sh~ow Hidden Files" off -> Filters 0x35

# The drive bar, under the toolbar: D: (the second button), then C: again.
# The button's place inside the window is fixed by the layout.
eval "$(xdotool getwindowgeometry --shell "$wid")"
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.6; }
shot() { command -v import >/dev/null && import -window root "$work/$1.png" 2>/dev/null || true; }
click 39 68
shot drive-d
key F7                   # D:\ becomes the destination
click 13 68

key alt+F4
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "FAIL: Dovrel still runs after Alt+F4"; exit 1; fi
app=""

ini="$work/C/Dovrel.ini"
fail=0
expect() {
  if grep -q -- "^$1 = $2\$" "$ini"; then echo "ok: $1 = $2"; else echo "FAIL: $1: $(grep -- "^$1 " "$ini" || echo missing)"; fail=1; fi
}
expect View "hex:10000000"
expect Sort "hex:07000000"
expect Filters "hex:35000000"
[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
