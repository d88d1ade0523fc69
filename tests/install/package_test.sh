#!/usr/bin/env bash
# The Debian package: made by CPack, its fields checked, then installed,
# started and removed again. The install happens in a throw-away root (a
# private mount namespace with the system's /usr, /etc and /var under
# overlays that vanish with it) where the machine allows that; otherwise on
# the machine itself with dpkg -i, and the package is removed afterwards.
#
#   package_test.sh CPACK BUILD_DIR
#   package_test.sh --installed DEB FOLDER   (inside the throw-away root,
#                                             its overlays kept in FOLDER)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# dpkg, waiting while another program holds its lock.
dpkg_waiting() {
  local output
  for _ in $(seq 60); do
    if output=$(dpkg "$@" 2>&1); then
      echo "$output"
      return 0
    fi
    echo "$output" | grep -q 'lock' || break
    sleep 2
  done
  echo "$output"
  return 1
}

# Install, look, start, remove: the same steps in either kind of root.
installed_steps() {
  local deb=$1
  dpkg_waiting -i "$deb"
  dpkg-query -W -f='${Package} ${Version} ${Status}\n' dovrel
  echo "installed files:"
  dpkg -L dovrel | sed 's/^/  /'
  local version
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM dovrel --version)
  echo "dovrel --version: $version"
  [ "$version" = "Dovrel $(dpkg-deb -f "$deb" Version)" ] || { echo "FAIL: not the package's version"; exit 1; }
  local folder
  folder=$(mktemp -d /tmp/dovrel-package-XXXXXX)
  local rc=0
  bash "$here/window_check.sh" /usr/bin/dovrel "$folder" || rc=$?
  rm -rf "$folder"
  [ $rc -eq 0 ] || [ $rc -eq 77 ] || { echo "FAIL: the installed program did not start as it should"; exit 1; }
  dpkg_waiting -r dovrel
  for path in /usr/bin/dovrel /usr/share/dovrel /usr/share/applications/dovrel.desktop; do
    [ ! -e "$path" ] || { echo "FAIL: $path is left after dpkg -r"; exit 1; }
  done
  echo "removed again"
}

if [ "${1:-}" = "--installed" ]; then
  root=$3
  mount -t tmpfs tmpfs "$root"
  for d in usr etc var; do
    mkdir -p "$root/$d/upper" "$root/$d/work"
    mount -t overlay overlay -o "lowerdir=/$d,upperdir=$root/$d/upper,workdir=$root/$d/work" "/$d"
  done
  installed_steps "$2"
  exit 0
fi

cpack=$1
build=$2
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v $tool >/dev/null || { echo "skipped: $tool missing (tools/dev.sh installs dpkg-dev)"; exit 77; }
done
out=$(mktemp -d /tmp/dovrel-deb-XXXXXX)
trap 'rm -rf "$out"' EXIT
(cd "$build" && "$cpack" -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/dovrel_*.deb)
echo "package $(basename "$deb"):"
dpkg-deb -f "$deb" Package Version Architecture Depends Recommends Section | sed 's/^/  /'
depends=$(dpkg-deb -f "$deb" Depends)
for needed in zip unzip xdg-utils libqt6widgets6 libc6; do
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -x "$needed" >/dev/null ||
    { echo "FAIL: Depends lacks $needed"; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
grep -q ' \./usr/bin/dovrel$' <<<"$contents" || { echo "FAIL: the package has no /usr/bin/dovrel"; exit 1; }

[ "$(id -u)" -eq 0 ] || { echo "skipped: installing the package needs root (it was built and its fields checked)"; exit 77; }

# Whether this machine lets a private mount namespace lay an overlay on /usr.
throwaway_root_works() {
  mkdir "$out/probe"
  unshare --mount --propagation private bash -c 'set -e; t=$1; mount -t tmpfs tmpfs "$t"
    mkdir "$t/u" "$t/w" "$t/m"; mount -t overlay overlay -o "lowerdir=/usr,upperdir=$t/u,workdir=$t/w" "$t/m"' \
    probe "$out/probe" 2>/dev/null
}

if throwaway_root_works; then
  echo "installing in a throw-away root"
  mkdir "$out/root"
  unshare --mount --propagation private bash "$0" --installed "$deb" "$out/root"
  exit 0
fi

echo "no throw-away root here: installing on this machine, and removing it afterwards"
if dpkg-query -W -f='${Status}' dovrel 2>/dev/null | grep -q 'install ok installed'; then
  echo "skipped: a dovrel package is installed on this machine; the test would replace it"
  exit 77
fi
# Runs of this test on one machine take turns.
exec 9>/tmp/dovrel-package-test.lock
flock 9
trap 'dpkg -r dovrel >/dev/null 2>&1 || true; rm -rf "$out"' EXIT
installed_steps "$deb"
