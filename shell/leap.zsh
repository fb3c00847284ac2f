# leap for zsh: loaded from ~/.zshrc by the line that leap --help gives
#
# The program cannot change the directory of the shell that started it, so it
# prints the chosen directory on standard output and this function changes to
# it. The list window is drawn on the terminal itself, not on standard output.
function leap {
  # The options (-h, -V and every --word but "--" itself) print text that is
  # not a directory to change to: help, version, --init, --list, --update.
  case "${1-}" in
    -h | -V | --?*)
      \command leap "$@"
      return
      ;;
  esac
  # Ctrl-C reaches the shell too, and zsh would abandon the function with $?
  # at 1. With a trap of its own (undone when the function returns) it waits
  # for the program, which ends itself on Ctrl-C with 130, and passes that on.
  setopt local_options local_traps
  trap ':' INT
  local __leap_out __leap_status=0
  # The x keeps the command substitution from dropping newlines that end the
  # directory's own name; it is only printed when the program succeeded.
  __leap_out=$(\command leap "$@" && \builtin printf x) || __leap_status=$?
  [ "$__leap_status" -eq 0 ] || return "$__leap_status"
  __leap_out=${__leap_out%x}
  __leap_out=${__leap_out%$'\n'}
  [ -z "$__leap_out" ] || \builtin cd -- "$__leap_out" || return
}
