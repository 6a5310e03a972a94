#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, script and CMake file names its licence in an SPDX line near
# its top.
#
#   spdx_check.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
missing=$(
  {
    find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -not -path '*/fuzz/corpus/*'
    find . -name CMakeLists.txt -not -path './build*' -not -path './.git/*'
    find dist -name '*.cmake'
    find scripts bench tools dist tests .ci -type f -perm -u+x -not -path '*/fuzz/corpus/*'
    find scripts tests -name '*.py' -o -name '*.sh'
  } | sort -u | while read -r f; do
    head -5 "$f" | grep -q 'SPDX-License-Identifier: ' || echo "$f"
  done
)
if [ -n "$missing" ]; then
  echo "FAIL: no SPDX-License-Identifier line in:" >&2
  echo "$missing" >&2
  exit 1
fi
