#!/usr/bin/env bash
# End to end: Dovrel in a real X server (Xvfb), driven by real key presses
# and mouse clicks (xdotool). Hovers toolbar buttons and finds their texts on
# status line 2 (screenshots, import), changes the view, the sort and the
# hidden-files filter with their keys, switches drives with the drive
# buttons, swaps source and destination with F8 and moves the cursor with
# Down, quits with Alt+F4, and finds every changed setting in Dovrel.ini.
set -euo pipefail
exe=$1
. "$(dirname "$0")/e2e_common.sh"
e2e_begin dovrel-e2e Xvfb xdotool import

mkdir -p "$work"/{C,D,E}
echo one > "$work/C/one.txt"
echo two > "$work/D/two.txt"
mkdir "$work/D/A" "$work/D/B"
echo hidden > "$work/C/.hidden"
export DOVREL_DRIVES="C=$work/C;D=$work/D;E=$work/E"

e2e_start_x
e2e_start_dovrel "$exe"

key() { xdotool key --clearmodifiers "$@"; sleep 0.4; }

# Places inside the window are fixed by the layout: the menu bar, then the
# toolbar's 37-pixel buttons (the screen is wider than 800 pixels), the
# drive bar, the panes, and the two status lines at the bottom, status
# line 2 (the source totals and the fly-over texts) above status line 1.
eval "$(xdotool getwindowgeometry --shell "$wid")"
pointer() { xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.3; }
# The pixels of a part of the window: width height x y, inside the window.
pixels() { import -window root -crop "$1x$2+$((X + $3))+$((Y + $4))" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
statusline2() { pixels $((WIDTH - 4)) 12 2 $((HEIGHT - 32)); }
filelist() { pixels 500 200 330 110; }
shot() { import -window root "$work/$1.png" 2>/dev/null || true; }

# A fly-over text stays while the pointer moves over its button, another
# button shows another, and the pane gives the source text back.
pointer 600 400
source_text=$(statusline2)
for dx in 0 1 2; do pointer $((98 + dx)) $((38 + dx)); done
copy_text=$(statusline2)
shot hover-copy
for dx in 0 1 2; do pointer $((137 + dx)) $((38 + dx)); done
move_text=$(statusline2)
pointer 600 400
back_text=$(statusline2)
check "hovering Copy writes its text on status line 2" "$([ "$copy_text" != "$source_text" ] && echo ok)"
check "hovering Move writes another text" "$([ "$move_text" != "$copy_text" ] && [ "$move_text" != "$source_text" ] && echo ok)"
check "the pane gives the source text back" "$([ "$back_text" = "$source_text" ] && echo ok)"

# The drive bar, under the toolbar: D: (the second button), then C: again.
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.6; }
click 39 68
shot drive-d
key F7                   # D:\ becomes the destination
click 13 68

# F8 lists D:\ with the focus still in the file list: Down moves the cursor,
# which the details view shows as a frame around its row.
pointer 100 400          # over the tree, away from the list's rows
key F8
sleep 0.6
swapped=$(filelist)
key Down
moved=$(filelist)
shot swap-down
key Up
check "Down after F8 moves the file list's cursor" "$([ "$moved" != "$swapped" ] && [ "$(filelist)" = "$swapped" ] && echo ok)"

key ctrl+v               # names view            -> View 16
key ctrl+shift+F7        # size descending       -> Sort 7
key alt+v o              # View menu, " Sh~ow Hidden Files" off -> Filters 0x35

key alt+F4
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "FAIL: Dovrel still runs after Alt+F4"; exit 1; fi
app=""

ini="$work/C/Dovrel.ini"
expect() {
  if grep -q -- "^$1 = $2\$" "$ini"; then echo "ok: $1 = $2"; else echo "FAIL: $1: $(grep -- "^$1 " "$ini" || echo missing)"; fail=1; fi
}
expect View "hex:10000000"
expect Sort "hex:07000000"
expect Filters "hex:35000000"
[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
