#!/usr/bin/env bash
# Dovrel installed into a temporary prefix by `cmake --install`, checked as a
# desktop would use it.
#
#   install_test.sh CHECK CMAKE BUILD_DIR
#
#   tree      the installed files are exactly the program, the help library,
#             the launcher, the icons (each PNG of its folder's size) and the
#             metainfo
#   validate  desktop-file-validate and appstreamcli accept the launcher and
#             the metainfo
#   version   the installed program tells its version without a display, the
#             version the metainfo's release names
#   help      the installed program, started in a folder without Dovrel.hlp
#             and with HELP unset, finds its help in share/dovrel; without
#             that file it shows the "Can't find" box; a Dovrel.hlp in the
#             start-up folder or in a HELP folder is taken before the one in
#             share/dovrel (a broken one there brings the box)
set -euo pipefail
check=$1
cmake=$2
build=$3
here=$(cd "$(dirname "$0")" && pwd)

prefix=$(mktemp -d /tmp/dovrel-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

sizes="16 22 24 32 48 64 128 256 512"
metainfo=share/metainfo/org.dovrel.Dovrel.metainfo.xml

expected_tree() {
  echo bin/dovrel
  echo share/applications/dovrel.desktop
  echo share/dovrel/Dovrel.hlp
  for s in $sizes; do echo "share/icons/hicolor/${s}x${s}/apps/dovrel.png"; done
  echo share/icons/hicolor/scalable/apps/dovrel.svg
  echo $metainfo
}

# Width and height from a PNG's header, as "WxH".
png_size() {
  local b
  read -ra b < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((b[0] << 24) + (b[1] << 16) + (b[2] << 8) + b[3]))x$(((b[4] << 24) + (b[5] << 16) + (b[6] << 8) + b[7]))"
}

case "$check" in
  tree)
    installed=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
    echo "installed:"
    echo "$installed" | sed 's/^/  /'
    diff <(expected_tree | LC_ALL=C sort) <(echo "$installed") ||
      { echo "FAIL: the tree differs (< expected, > installed)"; exit 1; }
    [ -x "$prefix/bin/dovrel" ] || { echo "FAIL: bin/dovrel is not executable"; exit 1; }
    for s in $sizes; do
      got=$(png_size "$prefix/share/icons/hicolor/${s}x${s}/apps/dovrel.png")
      [ "$got" = "${s}x${s}" ] || { echo "FAIL: the ${s}x${s} icon is $got"; exit 1; }
    done
    grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/dovrel.svg" || { echo "FAIL: the scalable icon is no SVG"; exit 1; }
    cmp -s "$prefix/share/dovrel/Dovrel.hlp" "$here/../../resources/Dovrel.hlp" ||
      { echo "FAIL: share/dovrel/Dovrel.hlp is not the help library"; exit 1; }
    ;;
  validate)
    for tool in desktop-file-validate appstreamcli; do
      command -v $tool >/dev/null || { echo "skipped: $tool missing (tools/dev.sh installs it)"; exit 77; }
    done
    echo "desktop-file-validate share/applications/dovrel.desktop:"
    desktop-file-validate "$prefix/share/applications/dovrel.desktop"
    echo "  (no complaints)"
    echo "appstreamcli validate $metainfo:"
    appstreamcli validate --no-net "$prefix/$metainfo"
    echo "appstreamcli validate-tree:"
    appstreamcli validate-tree --no-net "$prefix"
    ;;
  version)
    release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$prefix/$metainfo" | head -n1)
    got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/dovrel" --version)
    echo "bin/dovrel --version: $got"
    [ "$got" = "Dovrel $release" ] || { echo "FAIL: expected \"Dovrel $release\" from the metainfo's release"; exit 1; }
    ;;
  help)
    folder="$prefix/work"
    broken="$prefix/broken"
    mkdir -p "$folder" "$broken"
    echo "not a help library" >"$broken/Dovrel.hlp"
    # Each case: the start-up folder, HELP, and whether the box is expected.
    expect_box() {
      local rc=0
      echo "$1:"
      bash "$here/window_check.sh" "$prefix/bin/dovrel" "$2" "${3:-}" | sed 's/^/  /' || rc=${PIPESTATUS[0]}
      [ $rc -ne 77 ] || exit 77
      if [ "$4" = box ] && [ $rc -eq 0 ]; then echo "FAIL: expected the box"; exit 1; fi
      if [ "$4" = nobox ] && [ $rc -ne 0 ]; then echo "FAIL: expected the main window"; exit 1; fi
      return 0
    }
    expect_box "no Dovrel.hlp in the start-up folder, HELP unset" "$folder" "" nobox
    expect_box "a broken Dovrel.hlp in the start-up folder" "$broken" "" box
    expect_box "a broken Dovrel.hlp in the HELP folder" "$folder" "$broken" box
    rm "$prefix/share/dovrel/Dovrel.hlp"
    expect_box "without share/dovrel/Dovrel.hlp" "$folder" "" box
    ;;
  *)
    echo "usage: $0 tree|validate|version|help CMAKE BUILD_DIR" >&2
    exit 2
    ;;
esac
