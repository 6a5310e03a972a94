#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that a program's man page says what its --help says: the same
# commands, the same options and the same exit codes, both ways.
#
#   manpage_check.sh PROGRAM PAGE
#
# PAGE is the man page's roff source (or the same compressed, *.gz).
# What is compared:
#   --help of PROGRAM    every "--name" in it and in `PROGRAM COMMAND --help`
#                        of each command; the commands are the lines "  name  …"
#                        under a line "Commands:" (up to the next empty line);
#                        the exit codes are the numbers of the paragraph that
#                        begins "Exit codes:" or "Exit status:".
#   PAGE                 every \-\-name in it; the commands are the ".B name"
#                        items of its COMMANDS section; the exit codes are the
#                        ".B N" items of its EXIT STATUS section.
# The program runs with LC_ALL=C, so its texts are the English ones.
set -uo pipefail
program=$1
page=$2
export LC_ALL=C LANG=C LANGUAGE=
fail=0
say() { echo "$*" >&2; fail=1; }

main_help=$("$program" --help) || { echo "FAIL: $program --help exits with $?" >&2; exit 1; }
commands=$(printf '%s\n' "$main_help" |
  awk '/^Commands:/ { on = 1; next } on && /^[[:space:]]*$/ { exit } on && /^  [a-z]/ { print $1 }' | sort -u)
helps=$main_help
for c in $commands; do
  [ "$c" = help ] && continue
  h=$("$program" "$c" --help) || { say "$program $c --help exits with $?"; continue; }
  helps+=$'\n'$h
done
help_options=$(printf '%s\n' "$helps" | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
help_codes=$(printf '%s\n' "$main_help" |
  awk '/^Exit (codes|status):/ { on = 1 } on && /^[[:space:]]*$/ { exit } on { print }' |
  grep -oE '(^|[^0-9A-Za-z.+-])[0-9]{1,3}([^0-9A-Za-z.]|$)' | grep -oE '[0-9]+' | sort -u)
[ -n "$help_codes" ] || say "$program --help has no \"Exit codes:\" paragraph"

if [[ $page == *.gz ]]; then roff=$(zcat -- "$page"); else roff=$(cat -- "$page"); fi || exit 1
roff=${roff//\\-/-}
section() {   # the lines of the section whose .SH title matches $1
  printf '%s\n' "$roff" | awk -v want="$1" '
    /^\.SH/ { t = $0; sub(/^\.SH[[:space:]]+/, "", t); gsub(/"/, "", t); on = (t == want); next }
    on { print }'
}
items() {   # the first word of each ".B" line that follows a ".TP"
  awk '/^\.TP/ { tp = 1; next } tp && /^\.BR? / { print $2 } { tp = 0 }' | tr -d '"'
}
page_options=$(printf '%s\n' "$roff" | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
page_commands=$(section COMMANDS | items | sort -u)
page_codes=$(section 'EXIT STATUS' | items | grep -E '^[0-9]+$' | sort -u)

compare() {   # what, from --help, from the page
  local only
  only=$(comm -23 <(printf '%s\n' "$2" | sed '/^$/d') <(printf '%s\n' "$3" | sed '/^$/d'))
  [ -z "$only" ] || say "$1 in --help but not in the man page:" $only
  only=$(comm -13 <(printf '%s\n' "$2" | sed '/^$/d') <(printf '%s\n' "$3" | sed '/^$/d'))
  [ -z "$only" ] || say "$1 in the man page but not in --help:" $only
}
compare options "$help_options" "$page_options"
compare commands "$commands" "$page_commands"
compare "exit codes" "$help_codes" "$page_codes"
[ $fail = 0 ] && echo "$(basename "$program"): $(wc -w <<<"$help_options") options," \
  "$(wc -w <<<"$commands") commands, $(wc -w <<<"$help_codes") exit codes agree with $(basename "$page")"
exit $fail
