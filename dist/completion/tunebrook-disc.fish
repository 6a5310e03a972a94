# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for tunebrook-disc: commands, options, folders, and the
# performer and album names of the disc on the command line (from
# `tunebrook-disc __names DISC [PERFORMER]`, each name ended by a NUL byte).

# The disc folder and the performer given so far, as "DISC\nPERFORMER".
function __tunebrook_disc_line
    set -l tokens (commandline -opc)
    set -l disc
    set -l performer
    set -l ended 0
    set -l skip 0
    for i in (seq 3 (count $tokens))
        set -l t $tokens[$i]
        if test $skip = 1
            set skip 0
            continue
        end
        if test $ended = 0
            switch $t
                case --
                    set ended 1
                    continue
                case --performer
                    set skip 1
                    set -l next (math $i + 1)
                    if test $next -le (count $tokens)
                        set performer $tokens[$next]
                    end
                    continue
                case '--performer=*'
                    set performer (string replace -- --performer= '' $t)
                    continue
                case --album --eq --out --loudness
                    set skip 1
                    continue
                case '-*'
                    continue
            end
        end
        if test -z "$disc"
            set disc $t
        end
    end
    printf '%s\n%s\n' "$disc" "$performer"
end

function __tunebrook_disc_names
    set -l line (__tunebrook_disc_line)
    test -n "$line[1]"; or return
    set -l program (commandline -opc)[1]
    if test "$argv[1]" = albums
        timeout 5 $program __names $line[1] "$line[2]" 2>/dev/null | string split0
    else
        timeout 5 $program __names $line[1] 2>/dev/null | string split0
    end
end

set -l commands list check favourites play loudness help
set -l selects list play loudness
complete -c tunebrook-disc -f
complete -c tunebrook-disc -n "not __fish_seen_subcommand_from $commands" -a list -d 'print a song list'
complete -c tunebrook-disc -n "not __fish_seen_subcommand_from $commands" -a check -d 'report what the player will not show, or will show wrongly'
complete -c tunebrook-disc -n "not __fish_seen_subcommand_from $commands" -a favourites -d 'print the common or a performer\'s favourites'
complete -c tunebrook-disc -n "not __fish_seen_subcommand_from $commands" -a play -d 'play a song list, or render it into a WAV file'
complete -c tunebrook-disc -n "not __fish_seen_subcommand_from $commands" -a loudness -d 'print each song\'s loudness, true peak and gains'
complete -c tunebrook-disc -n "not __fish_seen_subcommand_from $commands" -a help -d 'print the help of a command'
complete -c tunebrook-disc -n "not __fish_seen_subcommand_from $commands" -l help -d 'print the help'
complete -c tunebrook-disc -n "not __fish_seen_subcommand_from $commands" -l version -d 'print the name and version'
complete -c tunebrook-disc -n "__fish_seen_subcommand_from help" -a "list check favourites play loudness"

# The disc folder.
complete -c tunebrook-disc -n "__fish_seen_subcommand_from list check favourites play loudness; and test -z (__tunebrook_disc_line)[1]" -a "(__fish_complete_directories)"
complete -c tunebrook-disc -n "__fish_seen_subcommand_from list check favourites play loudness" -l help -d 'print the help'

complete -c tunebrook-disc -n "__fish_seen_subcommand_from list favourites play loudness" -l performer -x -a "(__tunebrook_disc_names performers)" -d 'the performer folder'
complete -c tunebrook-disc -n "__fish_seen_subcommand_from $selects" -l album -x -a "(__tunebrook_disc_names albums)" -d 'the album folder'
complete -c tunebrook-disc -n "__fish_seen_subcommand_from $selects" -l all-albums -d 'every album of the performer'
complete -c tunebrook-disc -n "__fish_seen_subcommand_from $selects" -l whole-disc -d 'every album of the disc'
complete -c tunebrook-disc -n "__fish_seen_subcommand_from $selects" -l no-tags -d 'titles from file names instead of tags'
complete -c tunebrook-disc -n "__fish_seen_subcommand_from $selects" -l no-lengths -d 'do not read lengths'
complete -c tunebrook-disc -n "__fish_seen_subcommand_from list check favourites play loudness" -l json -d 'one JSON object instead of text'
complete -c tunebrook-disc -n "__fish_seen_subcommand_from play" -l eq -x -d 'the ten equaliser sliders'
complete -c tunebrook-disc -n "__fish_seen_subcommand_from play" -l out -r -F -d 'render into a WAV file'
complete -c tunebrook-disc -n "__fish_seen_subcommand_from play" -l loudness -x -a 'off track album auto' -d 'loudness levelling'
