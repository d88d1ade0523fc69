#!/usr/bin/env bash
# Set-up, build and run for a Debian 12 machine.
#   tools/dev.sh run    install what is missing, build, start Dovrel
#   tools/dev.sh test   install what is missing, build, run every test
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
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
