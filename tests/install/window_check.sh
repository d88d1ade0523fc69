#!/usr/bin/env bash
# Starts an installed Dovrel in a real X server (Xvfb) and tells whether its
# main window came up without the "Can't find Dovrel.hlp" box, that is
# whether the program found its help library. The box comes before the main
# window is shown and waits for an answer, so one of the two windows shows.
#
#   window_check.sh EXE FOLDER [HELP]
#
# FOLDER is the start-up folder; HELP is set to the third argument, else
# unset. Prints what it saw. Exit 0: the main window and no box; 1: the box, no
# window, or the program ended; 77: no Xvfb or xdotool here.
set -euo pipefail
exe=$1
folder=$2
help=${3:-}
for tool in Xvfb xdotool; do command -v $tool >/dev/null || { echo "skipped: $tool missing"; exit 77; }; done

work=$(mktemp -d /tmp/dovrel-window-XXXXXX)
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the descriptor.
# Without -noreset it starts over when its last client leaves, and a client
# that connects meanwhile (the program, after the check below) is refused.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
display=":$(cat "$work/display")"
# The program is started only once the server answers a client, as a
# desktop session would; a server that never answers is a failure of its own.
for _ in $(seq 100); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 || {
  echo "FAIL: Xvfb on $display does not answer"
  cat "$work/xvfb.log"
  exit 1
}

mkdir -p "$work"/home/.config "$work"/home/.local/share "$work"/runtime
chmod 700 "$work/runtime"
unset HELP WAYLAND_DISPLAY
[ -n "$help" ] && export HELP="$help"
export DISPLAY=$display QT_QPA_PLATFORM=xcb HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime"
export DOVREL_DRIVES="C=$folder"

cd "$folder"
"$exe" >"$work/out.log" 2>&1 &
app=$!
for _ in $(seq 300); do
  if xdotool search --onlyvisible --name '^ERROR!$' >/dev/null 2>&1; then
    echo "the ERROR! box came up: no help library could be loaded"
    exit 1
  fi
  if xdotool search --onlyvisible --name '^Dovrel$' >/dev/null 2>&1; then
    echo "the main window came up without the ERROR! box: the help library was found"
    exit 0
  fi
  if ! kill -0 "$app" 2>/dev/null; then
    echo "FAIL: the program ended before a window showed"
    cat "$work/out.log"
    kill -0 "$xvfb" 2>/dev/null || echo "  (Xvfb on $display had ended too:)"
    cat "$work/xvfb.log"
    app=""
    exit 1
  fi
  sleep 0.1
done
echo "FAIL: neither the main window nor the box showed in 30 seconds"
cat "$work/out.log"
exit 1
