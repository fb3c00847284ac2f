#!/bin/sh
# The accounts that the tests of private groups run the program as, made
# once per run of the suite (ctest's fixture) and removed after it, even
# when a test failed:
#
#   test_accounts.sh make FILE     makes them and lists them in FILE
#   test_accounts.sh remove FILE   removes those FILE lists, and FILE
#
# FILE holds one "role name" a line:
#   alone   an account with a group of its own (useradd -U)
#   shared  an account with a group of its own that `mate` is a member of
#   mate    an account listed as a member of shared's group
#   hosted  an account with a group of its own that is `guest`'s primary group
#   guest   an account whose primary group is hosted's
#   empty   a group nobody belongs to
# The names are new for each run. Only root makes accounts, with useradd:
# for anyone else, or without it, FILE is left out and the tests skip. One process at a time changes the
# account files here (the tool's own lock fails at once when taken), so
# every change waits for a lock shared by every run on the machine, and is
# tried again while another program holds the files.
set -u
command=$1
file=$2
lock=/run/lock/leap-test-accounts.lock

with_lock() {
  tries=0
  until flock -w 60 "$lock" "$@"; do
    tries=$((tries + 1))
    [ "$tries" -lt 20 ] || return 1
    sleep 0.5
  done
}

remove() {
  [ -f "$file" ] || return 0
  # Members before the accounts whose groups they are in, so that each
  # account takes its group along; then any group left.
  for role in mate guest alone shared hosted; do
    name=$(sed -n "s/^$role //p" "$file")
    [ -n "$name" ] || continue
    id -u "$name" >/dev/null 2>&1 && with_lock userdel "$name" 2>/dev/null
  done
  for role in alone shared hosted empty; do
    name=$(sed -n "s/^$role //p" "$file")
    [ -n "$name" ] || continue
    getent group "$name" >/dev/null && with_lock groupdel "$name" 2>/dev/null
  done
  rm -f "$file"
}

case $command in
  remove)
    remove
    exit 0
    ;;
  make)
    remove  # what a run that was killed left
    [ "$(id -u)" -eq 0 ] || exit 0
    # Where accounts are made otherwise (macOS), the tests skip.
    command -v useradd >/dev/null && command -v flock >/dev/null || exit 0
    prefix=lt$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')
    new="useradd -M -s /usr/sbin/nologin"
    printf '%s\n' "alone $prefix-alone" "shared $prefix-shared" "mate $prefix-mate" \
      "hosted $prefix-hosted" "guest $prefix-guest" "empty $prefix-empty" >"$file"
    with_lock $new -U "$prefix-alone" &&
      with_lock $new -U "$prefix-shared" &&
      with_lock $new -U -G "$prefix-shared" "$prefix-mate" &&
      with_lock $new -U "$prefix-hosted" &&
      with_lock $new -N -g "$prefix-hosted" "$prefix-guest" &&
      with_lock groupadd "$prefix-empty" && exit 0
    echo "test_accounts.sh: cannot make the test accounts" >&2
    remove
    exit 1
    ;;
esac
echo "usage: test_accounts.sh make|remove FILE" >&2
exit 2
