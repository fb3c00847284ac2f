#!/usr/bin/env bash
# Runs a Windows console program (under wine) in a pseudo-terminal of its own
# and passes on its standard output and exit status. Wine gives a program a
# console only when it runs in a terminal, and a test build has none; what
# wine draws on that terminal is dropped, since the tests read the console's
# cells themselves.
#
#   in_console.sh wine leap_console_tests.exe --gtest_filter=...
set -euo pipefail
out=$(mktemp)
trap 'rm -f "$out"' EXIT
command_line=$(printf '%q ' "$@")
status=0
script -qec "$command_line > $(printf '%q' "$out")" /dev/null </dev/null >/dev/null || status=$?
cat "$out"
exit "$status"
