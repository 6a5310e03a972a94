#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of tunebrook-disc, driven as bash drives it (COMP_WORDS,
# COMP_CWORD, the function that `complete -p` names) on a disc whose folder,
# performers and albums have spaces and quotes in their names. The zsh and
# fish scripts are loaded by their shells when those are installed.
#
#   completion_test.sh PROGRAM COMPLETION_DIR
set -uo pipefail
program=$(realpath -- "$1")
dir=$(realpath -- "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

disc="$scratch/My Disc"
mkdir -p "$disc/Sounds/Big Band/Live at 'The Hall'" "$disc/Sounds/Big Band/Studio" \
         "$disc/Sounds/O'Brien \"Q\"/First" "$disc/Sounds/Alpha/One"

# shellcheck source=/dev/null
source "$dir/tunebrook-disc.bash"
registered=$(complete -p tunebrook-disc) || { echo "FAIL: no completion for tunebrook-disc" >&2; exit 1; }
function=$(sed -n 's/.*-F \([^ ]*\) .*/\1/p' <<<"$registered")

# expect WORD... :: EXPECTED...: completes the last WORD (as bash splits the
# line) and wants exactly EXPECTED, in any order.
expect() {
    local -a words=() want=()
    while [[ $1 != :: ]]; do words+=("$1"); shift; done
    shift
    want=("$@")
    COMP_WORDS=("$program" "${words[@]}")
    COMP_CWORD=${#words[@]}
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" tunebrook-disc "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got want_sorted
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
    want_sorted=$(printf '%s\n' "${want[@]}" | sort)
    if [[ $got != "$want_sorted" ]]; then
        echo "FAIL: completing [${words[*]}]: got [${got//$'\n'/|}], want [${want_sorted//$'\n'/|}]" >&2
        failed=1
    fi
}

quoted_disc=$(printf '%q' "$disc")   # My\ Disc, as typed
expect "" :: list check favourites play loudness help
expect pl :: play
expect --v :: --version
expect help f :: favourites
expect check "$quoted_disc" --h :: --help
expect favourites "$quoted_disc" --j :: --json
expect list "$quoted_disc" --wh :: --whole-disc
expect loudness "$quoted_disc" --j :: --json
expect list "$quoted_disc" --performer "" :: Alpha "Big Band" "O'Brien \"Q\""
expect list "$quoted_disc" --performer B :: "Big Band"
expect list "$quoted_disc" --performer 'Big\ B' :: "Big Band"
expect list "$quoted_disc" --performer '"O'"'"'B' :: "O'Brien \"Q\""
expect list "\"$disc\"" --performer = Bi :: "Big Band"
expect play "$quoted_disc" --performer '"Big Band"' --album "" :: "Live at 'The Hall'" Studio
expect play "$quoted_disc" --performer = 'big\ band' --album L :: "Live at 'The Hall'"
expect list "$quoted_disc" --album "" :: One
expect list --performer Alpha "$quoted_disc" --album "" :: One
expect list "$scratch/nowhere" --performer "" ::

# zsh reads its script without an error; fish completes the names too.
if command -v zsh >/dev/null; then
    zsh -n "$dir/_tunebrook-disc" || { echo "FAIL: zsh cannot read _tunebrook-disc" >&2; failed=1; }
fi
if command -v fish >/dev/null; then
    got=$(cd "$scratch" && PATH="$(dirname "$program"):$PATH" fish -c \
        "source $(printf '%q' "$dir/tunebrook-disc.fish"); complete -C 'tunebrook-disc play My\\ Disc --performer \"Big Band\" --album '" |
        cut -f1 | sort | tr '\n' '|')
    [[ $got == "Live at 'The Hall'|Studio|" ]] || { echo "FAIL: fish completes the albums as [$got]" >&2; failed=1; }
fi

[[ $failed == 0 ]] && echo "bash completion: all cases pass"
exit $failed
