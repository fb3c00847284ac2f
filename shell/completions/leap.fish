# Completion of leap's options in fish; installed in a folder of
# $fish_complete_path. Words that are not options are search text.

# Whether the word being completed is the second and follows `option`.
function __leap_second_after --argument-names option
    set -l words (commandline -opc)
    test (count $words) -eq 2; and test "$words[2]" = "$option"
end

complete -c leap -f
complete -c leap -n __fish_is_first_arg -s h -l help -d 'Show a short help'
complete -c leap -n __fish_is_first_arg -s V -l version -d 'Show the version'
complete -c leap -n __fish_is_first_arg -l update -d 'Walk the file system of each directory named again'
complete -c leap -n __fish_is_first_arg -l list -d 'Print the listed directories that contain a text'
complete -c leap -n __fish_is_first_arg -l init -d 'Print the shell function for bash, zsh or fish'
complete -c leap -n '__leap_second_after --init' -a 'bash zsh fish'
complete -c leap -n '__leap_second_after --list' -s 0 -d 'End each directory with a NUL byte'
# After --update, the directories whose file systems to walk.
function __leap_after_update
    set -l words (commandline -opc)
    test (count $words) -ge 2; and test "$words[2]" = --update
end
complete -c leap -n __leap_after_update -x -a '(__fish_complete_directories (commandline -ct))'
