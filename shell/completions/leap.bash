# Completion of leap's options in bash; installed where bash-completion
# looks for it (share/bash-completion/completions/leap), or loaded by hand
# with a `source` of that file
_leap() {
  local cur=${COMP_WORDS[COMP_CWORD]} first=${COMP_WORDS[1]:-}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    # Only a word that begins like an option: any other word is search text.
    [[ $cur == -* ]] || return 0
    mapfile -t COMPREPLY < <(compgen -W '--help --version --init --update --list -h -V --' -- "$cur")
  elif ((COMP_CWORD == 2)) && [[ $first == --init ]]; then
    mapfile -t COMPREPLY < <(compgen -W 'bash zsh fish' -- "$cur")
  elif ((COMP_CWORD == 2)) && [[ $first == --list && $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-0 --' -- "$cur")
  elif ((COMP_CWORD >= 2)) && [[ $first == --update ]]; then
    # The directories whose file systems to walk.
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
  fi
}
complete -o filenames -F _leap leap
