# leap for fish: loaded from ~/.config/fish/config.fish by the line that leap --help gives
#
# The program cannot change the directory of the shell that started it, so it
# prints the chosen directory on standard output and this function changes to
# it. The list window is drawn on the terminal itself, not on standard output.
function leap --description 'Change to a directory by part of its name'
    # The options (-h, -V and every --word but "--" itself) print text that is
    # not a directory to change to: help, version, --init, --list, --update.
    if contains -- "$argv[1]" -h -V; or string match -q -- '--?*' "$argv[1]"
        command leap $argv
        return
    end
    set -l output (command leap $argv | string collect --no-trim-newlines)
    set -l code $pipestatus[1]
    test $code -eq 0; or return $code
    test -n "$output"; or return 0
    # The program ends the path with one newline. The name itself may end with
    # newlines, which the collect below would trim too, so then the last
    # newline becomes a slash, which names the same directory.
    set -l dir (string replace --regex '\n\n\z' '\n/' -- $output | string collect)
    builtin cd -- $dir
end
