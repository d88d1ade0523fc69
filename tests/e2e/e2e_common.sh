# Sourced by the end-to-end scripts: a work folder of the script's own
# (home, XDG folders and runtime folder inside it), a real X server on a free
# display, Dovrel started in it, and the check that counts failures.
#
#   e2e_begin NAME TOOL...     skips (77) without a tool; makes $work
#   e2e_start_x                Xvfb on a display it picks itself
#   e2e_start_dovrel EXE       starts EXE in $work/C; its main window is $wid
#   check TEXT ok|no           prints the line; a failure sets fail=1

e2e_begin() {
  local name=$1 tool
  shift
  for tool in "$@"; do command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }; done
  work=$(mktemp -d "/tmp/$name-XXXXXX")
  xvfb=""
  app=""
  fail=0
  trap e2e_cleanup EXIT
  mkdir -p "$work"/{home/.config,home/.local/share,runtime}
  chmod 700 "$work/runtime"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
  export XDG_RUNTIME_DIR="$work/runtime"
}

# KEEP_E2E=1 keeps the screenshots a script took, in /tmp.
e2e_cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "${KEEP_E2E:-}" ] && cp "$work"/*.png /tmp/ 2>/dev/null
  rm -rf "$work"
}

# Xvfb takes a free display itself and writes its number once it takes
# clients. A display looked for first and then asked for could be taken
# meanwhile by another run of the suite; the server that lost would end, and
# its script would drive the other run's server until that one went away.
# Without -noreset the server starts over whenever its last client leaves,
# and a client that connects meanwhile is refused.
e2e_start_x() {
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
  export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb
  for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}

e2e_start_dovrel() {
  cd "$work/C"
  "$1" >"$work/out.log" 2>&1 &
  app=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Dovrel$' | head -n1 || true)
  if [ -z "$wid" ]; then
    echo "FAIL: no Dovrel window appeared"
    cat "$work/out.log"
    exit 1
  fi
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  sleep 1
}

check() {
  if [ "$2" = ok ]; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi
}
