#!/usr/bin/env bash
# Checks that no platform library calls into a folder it does not use.
#
#   tools/check_links.sh LAYERS_FILE LIBRARIES_FILE
#
# LAYERS_FILE is the list of folders and the folders they use (see
# check_includes.sh); LIBRARIES_FILE gives each folder's built library as
# "name|path". Both are written by platform/CMakeLists.txt. An include check
# cannot see a function declared in a lower folder's header but defined
# above it; the libraries' symbols can: every symbol a library needs that
# some platform library defines must come from the library itself or from
# the folders it uses, directly or through others.
set -uo pipefail

layers=${1:?layers file}
libraries=${2:?libraries file}

declare -A uses lib
while IFS='|' read -r name used _; do
  [ -n "$name" ] && uses[$name]=$used
done <"$layers"
while IFS='|' read -r name path; do
  [ -n "$name" ] && lib[$name]=$path
done <"$libraries"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for name in "${!lib[@]}"; do
  nm --defined-only -g "${lib[$name]}" | awk 'NF == 3 { print $3 }' | sort -u >"$tmp/$name.defined"
  nm -u "${lib[$name]}" | awk 'NF == 2 { print $2 }' | sort -u >"$tmp/$name.needed"
done
cat "$tmp"/*.defined | sort -u >"$tmp/all"

# The folders a folder may call: what it uses, transitively.
reachable() {
  local todo=("$1") seen=" " f u
  while [ ${#todo[@]} -gt 0 ]; do
    f=${todo[0]}
    todo=("${todo[@]:1}")
    for u in ${uses[$f]:-}; do
      case "$seen" in *" $u "*) continue ;; esac
      seen="$seen$u "
      todo+=("$u")
    done
  done
  echo "$seen"
}

faults=0
for name in $(printf '%s\n' "${!lib[@]}" | sort); do
  allowed=("$tmp/$name.defined")
  for u in $(reachable "$name"); do
    [ -f "$tmp/$u.defined" ] && allowed+=("$tmp/$u.defined")
  done
  sort -u "${allowed[@]}" >"$tmp/allowed"
  while read -r symbol; do
    from=$(grep -lxF -- "$symbol" "$tmp"/*.defined | head -1)
    from=${from##*/}
    echo "platform_$name calls $(echo "$symbol" | c++filt) of platform_${from%.defined}, a folder it does not use"
    faults=$((faults + 1))
  done < <(comm -12 "$tmp/$name.needed" "$tmp/all" | comm -23 - "$tmp/allowed")
done

if [ "$faults" -gt 0 ]; then
  echo "$faults call(s) against the folders' links"
  exit 1
fi
echo "the platform libraries call one way"
