#!/usr/bin/env bash
# Checks the include graph against the layers the build declares.
#
#   tools/check_includes.sh SOURCE_DIR LAYERS_FILE
#
# LAYERS_FILE is written by platform/CMakeLists.txt, one platform folder a
# line: "name|folders it uses|qt or noqt|its public headers at platform/".
# The check fails when
#   - a platform folder (or a public header it owns) includes a header of a
#     folder it does not use, directly or through the folders it uses, or a
#     public header that no folder owns;
#   - the folders' uses form a cycle;
#   - a folder built without Qt (dos and prf always) includes a Qt header;
#   - program code (app, panels, fileops, archive, config, resources)
#     includes a Qt or POSIX header or a private header of the layer.
# Every fault is printed as FILE:LINE: what; the exit status is 1 when there
# was one.
set -uo pipefail

src=${1:?source directory}
layers=${2:?layers file}
cd "$src" || exit 2

declare -A uses qt owner
folders=()
while IFS='|' read -r name used kind headers; do
  [ -z "$name" ] && continue
  folders+=("$name")
  uses[$name]=$used
  qt[$name]=$kind
  for h in $headers; do owner[$h]=$name; done
done <"$layers"

faults=0
fault() {
  echo "$1"
  faults=$((faults + 1))
}

# Every folder a folder may include: itself and what it uses, transitively.
declare -A reach
closure() {
  local start=$1 todo=("$1") seen=" $1 " f u
  while [ ${#todo[@]} -gt 0 ]; do
    f=${todo[0]}
    todo=("${todo[@]:1}")
    for u in ${uses[$f]:-}; do
      [ "$u" = "$start" ] && fault "$layers: the folders form a cycle through $start and $f"
      case "$seen" in *" $u "*) continue ;; esac
      seen="$seen$u "
      todo+=("$u")
    done
  done
  reach[$start]=$seen
}
for f in "${folders[@]}"; do closure "$f"; done

for f in dos prf; do
  [ "${qt[$f]:-noqt}" = noqt ] || fault "$layers: $f is built with Qt"
done

# The folder a platform include belongs to, or "?" when nothing owns it.
owner_of() {
  local path=$1
  case "$path" in
    */*) echo "${path%%/*}" ;;
    *) echo "${owner[$path]:-?}" ;;
  esac
}

# Includes of one file as "LINE PATH" for "platform/..." and "LINE <Q..."
# for Qt headers.
includes() {
  grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$1" |
    sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1 \2/'
}

check_layer_file() {
  local file=$1 layer=$2 line inc path target
  while read -r line inc; do
    case "$inc" in
      \"platform/*\")
        path=${inc#\"platform/}
        path=${path%\"}
        target=$(owner_of "$path")
        if [ ! -f "platform/$path" ]; then
          fault "$file:$line: includes platform/$path, which does not exist"
        elif [ "$target" = "?" ]; then
          fault "$file:$line: includes platform/$path, which no folder owns"
        else
          case "${reach[$layer]}" in
            *" $target "*) ;;
            *) fault "$file:$line: $layer includes platform/$path of $target, a folder above it" ;;
          esac
        fi
        ;;
      \<Q*)
        [ "${qt[$layer]}" = qt ] || fault "$file:$line: $layer is built without Qt but includes $inc"
        ;;
    esac
  done < <(includes "$file")
}

# The layer's own files: each folder's sources and private headers, and
# the public headers at platform/ by their owners. Files at platform/ that
# are not public headers belong to the top-level library.
for f in "${folders[@]}"; do
  [ -d "platform/$f" ] || continue
  while read -r file; do check_layer_file "$file" "$f"; done < <(find "platform/$f" -name '*.h' -o -name '*.cpp' | sort)
done
for file in platform/*.h; do
  name=${file#platform/}
  if [ -z "${owner[$name]:-}" ]; then
    fault "$file:1: a public header that no folder owns"
  else
    check_layer_file "$file" "${owner[$name]}"
  fi
done

# Program code calls the layer through its public headers only.
posix='unistd|fcntl|dirent|pthread|signal|spawn|poll|termios|dlfcn|pwd|grp|glob|fnmatch|libgen|utime|sched|semaphore|strings|syslog|netdb|sys/[a-z_/]+|netinet/[a-z_]+|arpa/[a-z_]+|attr/[a-z_]+'
for dir in app panels fileops archive config resources; do
  [ -d "$dir" ] || continue
  while read -r file; do
    while read -r line inc; do
      case "$inc" in
        \<Q*) fault "$file:$line: program code includes the Qt header $inc" ;;
        \"platform/*/*\" | \"platform/*_p.h\") fault "$file:$line: program code includes the layer's private header $inc" ;;
        \"platform/*\")
          path=${inc#\"platform/}
          path=${path%\"}
          [ -n "${owner[$path]:-}" ] || fault "$file:$line: program code includes $inc, which is not a public header"
          ;;
        *)
          if [[ "$inc" =~ ^\<($posix)\.h\>$ ]]; then
            fault "$file:$line: program code includes the POSIX header $inc"
          fi
          ;;
      esac
    done < <(includes "$file")
  done < <(find "$dir" -name '*.h' -o -name '*.cpp' | sort)
done

if [ "$faults" -gt 0 ]; then
  echo "$faults include fault(s)"
  exit 1
fi
echo "includes follow the layers"
