#!/usr/bin/env bash
# Set-up, build and run for a Debian 12 machine.
#   tools/dev.sh run    install what is missing, build, start Dovrel
#   tools/dev.sh test   install what is missing, build, run every test
#   tools/dev.sh sanitize  every test under ASan+UBSan, then under TSan
#                          (build-asan, build-tsan), then tools/clang-build.sh
# Works as root, or as a normal user with sudo for the package installs.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

packages=(g++ cmake make qt6-base-dev qt6-qpa-plugins libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev zip unzip fonts-dejavu-core adwaita-icon-theme hicolor-icon-theme
          shared-mime-info attr xvfb xauth xdotool clang-format
          librsvg2-bin desktop-file-utils appstream xdg-utils dpkg-dev file cups-client python3-samba locales imagemagick)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  local jobs
  jobs=$(nproc)
  cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$top/build" -j"$jobs"
}

# sanitized NAME FLAGS: builds the project with FLAGS in build-NAME (the
# program, the tests and the helper programs the tests start, so children are
# checked as well) and runs every test there. ASan and TSan write each
# process's reports to a file of its own, named after its program and pid, in
# build-NAME/sanitizer-reports; UBSan beside ASan writes to stderr only, so
# the whole output of every test is kept there (ctest.log) and searched too.
# Any report fails the run, even one in a child whose test passed, or one on
# a thread that the test's end cut short.
sanitized() {
  local dir=$top/build-$1 flags=$2 jobs=${JOBS:-$(nproc)} status=0 reports
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="$flags -fno-omit-frame-pointer" >/dev/null || return 1
  cmake --build "$dir" -j"$jobs" || return 1
  reports=$dir/sanitizer-reports
  rm -rf "$reports"
  mkdir -p "$reports"
  (cd "$dir" && ctest -j"$jobs" -V --timeout 600 >"$reports/ctest.log" 2>&1) || status=1
  sed -n '/tests passed/,$p' "$reports/ctest.log"
  if [ -n "$(find "$reports" -type f ! -name ctest.log)" ] ||
     grep -qE 'runtime error:|ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer' "$reports/ctest.log"; then
    find "$reports" -type f ! -name ctest.log -exec cat {} +
    grep -E -A20 'runtime error:' "$reports/ctest.log" || true
    echo "$1: sanitizer reports, see $reports" >&2
    status=1
  fi
  return "$status"
}

case "${1:-}" in
  run)
    install_missing
    build
    # Dovrel keeps Dovrel.ini and its temporary files in its start-up directory.
    data="${XDG_DATA_HOME:-$HOME/.local/share}/dovrel"
    mkdir -p "$data"
    cd "$data"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display: Dovrel runs on Qt's VNC platform; connect a VNC viewer to localhost:5900"
      export QT_QPA_PLATFORM="vnc:size=1280x900:port=5900"
    fi
    exec "$top/build/dovrel" "${@:2}"
    ;;
  test)
    install_missing
    build
    cd "$top/build"
    ctest -j"$(nproc)" --output-on-failure --timeout 300
    ;;
  sanitize)
    # Debian's clang for the second compiler's build.
    packages+=(clang)
    install_missing
    status=0
    # The leak checker is off: the window core keeps every ended thread's
    # queue record on purpose (a window's handle may still lead to it), so
    # every test would report them.
    ASAN_OPTIONS="halt_on_error=1:detect_leaks=0:detect_stack_use_after_return=1:log_exe_name=1:log_path=$top/build-asan/sanitizer-reports/asan" \
      UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
      sanitized asan "-fsanitize=address,undefined -fno-sanitize-recover=undefined" || status=1
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:log_exe_name=1:suppressions=$top/tools/tsan.supp:log_path=$top/build-tsan/sanitizer-reports/tsan" \
      sanitized tsan "-fsanitize=thread" || status=1
    # Another compiler sees what this one lets pass.
    if [ -f "$top/tools/clang-build.sh" ]; then
      bash "$top/tools/clang-build.sh" || status=1
    fi
    exit "$status"
    ;;
  *)
    echo "usage: $0 run|test|sanitize" >&2
    exit 2
    ;;
esac
