#!/usr/bin/env bash
# End to end: drag and drop in a real X server (Xvfb) with real pointer
# moves (xdotool). Three files of the list are selected with button 1,
# dragged with button 2 onto a directory of the tree pane and dropped
# there; in Choose Destination the Copy button is clicked and OK pressed
# with Enter. The three files are then in that directory, byte for byte,
# and still in the source directory.
set -euo pipefail
exe=$1
. "$(dirname "$0")/e2e_common.sh"
e2e_begin dovrel-drag-e2e Xvfb xdotool import

mkdir -p "$work"/{C/TARGET,D}
for name in A B C; do head -c 70000 /dev/urandom >"$work/C/$name.DAT"; done
export DOVREL_DRIVES="C=$work/C;D=$work/D"

e2e_start_x
e2e_start_dovrel "$exe"

shot() { import -window root "$work/$1.png" 2>/dev/null || true; }

# Places inside the window are fixed by the layout: the tree pane on the
# left with C:\'s one directory TARGET in its first row, the file list on
# the right in the details view, sorted by name: TARGET\, then A.DAT,
# B.DAT and C.DAT in the rows below it.
eval "$(xdotool getwindowgeometry --shell "$wid")"
pointer() { xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.15; }
for row in 137 151 165; do pointer 340 $row; xdotool click 1; sleep 0.3; done
shot selected

# Button 2 down on B.DAT, moved in steps over the panes' border onto
# TARGET in the tree, and released there.
pointer 340 151
xdotool mousedown 3
sleep 0.3
for step in $(seq 1 10); do pointer $((340 - step * 27)) $((151 - step * 4)); done
pointer 66 106
sleep 0.3
shot over-target
xdotool mouseup 3

dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Choose Destination$' | head -n1 || true)
check "the drop opens Choose Destination" "$([ -n "$dialog" ] && echo ok)"
if [ -n "$dialog" ]; then
  sleep 0.5
  shot destination
  # The dialog's Copy button, at the top of the operations to the right of
  # its tree; a drop without Ctrl or Shift comes with Move chosen.
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove $((X + 298)) $((Y + 53)) click 1
  sleep 0.3
  xdotool key --clearmodifiers Return
fi

copied() {
  for name in A B C; do cmp -s "$work/C/$name.DAT" "$work/C/TARGET/$name.DAT" || return 1; done
}
for _ in $(seq 100); do copied && break; sleep 0.1; done
shot copied
check "the three files are in TARGET byte for byte" "$(copied && echo ok)"
check "they are copies: the sources stay" "$(for n in A B C; do [ -f "$work/C/$n.DAT" ] || exit 0; done; echo ok)"
check "nothing else went into TARGET" "$([ "$(ls "$work/C/TARGET" | wc -l)" = 3 ] && echo ok)"

[ $fail -eq 0 ] && echo "1 passed, 0 failed" || { echo "0 passed, 1 failed"; cat "$work/out.log"; }
exit $fail
