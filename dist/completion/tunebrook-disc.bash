# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for tunebrook-disc: commands, options, folders, and the
# performer and album names of the disc on the command line.
#
# The names come from `tunebrook-disc __names DISC [PERFORMER]`, which prints
# them each ended by a NUL byte, so that names with spaces, quotes or line
# breaks come through whole. Nothing on the command line is evaluated.

# The word as the command will get it: quotes and backslashes taken away, a
# leading ~ made the home folder. The result is in REPLY.
_tunebrook_disc_unquote() {
    local w=$1 out= quote= c i
    for ((i = 0; i < ${#w}; i++)); do
        c=${w:i:1}
        if [[ $quote == "'" ]]; then
            if [[ $c == "'" ]]; then quote=; else out+=$c; fi
        elif [[ $quote == '"' ]]; then
            if [[ $c == '"' ]]; then
                quote=
            elif [[ $c == '\' && $((i + 1)) -lt ${#w} && ${w:i+1:1} == [\"\\\$\`] ]]; then
                out+=${w:i+1:1}
                ((i++))
            else
                out+=$c
            fi
        elif [[ $c == "'" || $c == '"' ]]; then
            quote=$c
        elif [[ $c == '\' ]]; then
            ((i++))
            out+=${w:i:1}
        else
            out+=$c
        fi
    done
    if [[ ${w:0:1} == '~' && ( $out == '~' || $out == '~/'* ) ]]; then
        out=$HOME${out:1}
    fi
    REPLY=$out
}

# The names `tunebrook-disc __names ARGS...` prints, into the array names.
_tunebrook_disc_names() {
    names=()
    local program=$1
    shift
    if type -P timeout >/dev/null; then
        mapfile -d '' names < <(timeout 5 "$program" __names "$@" 2>/dev/null)
    else
        mapfile -d '' names < <("$program" __names "$@" 2>/dev/null)
    fi
}

_tunebrook_disc() {
    local cword=$COMP_CWORD
    local -a words=("${COMP_WORDS[@]}")
    local cur=${words[cword]}
    local commands='list check favourites play loudness help'
    local valued='--performer --album --eq --out --loudness'
    local list_options='--performer --album --all-albums --whole-disc --no-tags --no-lengths --json'
    COMPREPLY=()

    # The option whose value is being completed: "--album X", or "--album=X"
    # (split by bash at "=" into --album, =, X).
    local option=
    if [[ $cur == = && " $valued " == *" ${words[cword-1]} "* ]]; then
        option=${words[cword-1]}
        cur=
    elif ((cword >= 2)) && [[ ${words[cword-1]} == = && " $valued " == *" ${words[cword-2]} "* ]]; then
        option=${words[cword-2]}
    elif ((cword >= 1)) && [[ " $valued " == *" ${words[cword-1]} "* ]]; then
        option=${words[cword-1]}
    fi
    _tunebrook_disc_unquote "$cur"
    local typed=$REPLY

    if ((cword == 1)); then
        local candidates="$commands"
        [[ $cur == -* ]] && candidates='--help --version'
        mapfile -t COMPREPLY < <(compgen -W "$candidates" -- "$cur")
        return
    fi
    local command=${words[1]}
    if [[ $command == help ]]; then
        ((cword == 2)) && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        return
    fi

    # The disc folder and the performer given so far.
    local disc= performer= ended= i w
    for ((i = 2; i < cword; i++)); do
        w=${words[i]}
        if [[ -z $ended && $w == -- ]]; then
            ended=1
        elif [[ -z $ended && " $valued " == *" $w "* ]]; then
            local value_at=$((i + 1))
            [[ ${words[i + 1]} == = ]] && value_at=$((i + 2))
            if [[ $w == --performer ]] && ((value_at < cword)); then
                _tunebrook_disc_unquote "${words[value_at]}"
                performer=$REPLY
            fi
            i=$value_at
        elif [[ -z $ended && $w == -* ]]; then
            :
        elif [[ -z $disc ]]; then
            _tunebrook_disc_unquote "$w"
            disc=$REPLY
        fi
    done

    local -a names=()
    case $option in
        --performer | --album)
            [[ -n $disc ]] || return
            _tunebrook_disc_unquote "${words[0]}"
            if [[ $option == --performer ]]; then
                _tunebrook_disc_names "$REPLY" "$disc"
            else
                _tunebrook_disc_names "$REPLY" "$disc" "$performer"
            fi
            local name
            for name in "${names[@]}"; do
                [[ $name == "$typed"* ]] && COMPREPLY+=("$name")
            done
            # Readline then quotes what it inserts, as for file names.
            compopt -o filenames 2>/dev/null
            return
            ;;
        --out)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$typed")
            return
            ;;
        --eq)
            return
            ;;
        --loudness)
            mapfile -t COMPREPLY < <(compgen -W 'off track album auto' -- "$typed")
            return
            ;;
    esac

    if [[ $cur == -* && -z $ended ]]; then
        local options
        case $command in
            list | loudness) options="$list_options --help" ;;
            play) options="$list_options --eq --out --loudness --help" ;;
            favourites) options='--performer --json --help' ;;
            check) options='--json --help' ;;
            *) return ;;
        esac
        mapfile -t COMPREPLY < <(compgen -W "$options --" -- "$cur")
    elif [[ -z $disc ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$typed")
    fi
}

complete -F _tunebrook_disc tunebrook-disc
