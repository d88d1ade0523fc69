#!/usr/bin/env bash
# Checks that every C++ file of the repository is formatted by its
# .clang-format; prints the files that are not and exits 1.
#
#   tools/check_format.sh SOURCE_DIR
set -uo pipefail
cd "${1:?source directory}" || exit 2
command -v clang-format >/dev/null || { echo "skipped: clang-format missing"; exit 77; }
bad=0
while IFS= read -r f; do
  if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "$f: not formatted (clang-format -i $f)"
    bad=1
  fi
done < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
exit $bad
