#!/usr/bin/env bash
# Checks the C++ style, as CI does: every C++ file of src/, tests/ and bench/
# formatted as .clang-format says, by Debian 12's clang-format 14 (other
# versions break some lines differently); then the program's sources, the
# benchmarks and the tree-shape tool through clang-tidy 14 with .clang-tidy,
# every warning an error.
#
#   tools/check_style.sh [BUILD_DIR]
#
# BUILD_DIR (build/ unless given) holds the compile_commands.json of a Linux
# build configured with the benchmarks (./build.sh check configures one). clang-tidy
# sees what that build compiles, so the Windows sources (src/win32) and the
# macOS ones (*_macos.cpp), which need a compile database of their own, are
# left out. LEAP_JOBS sets how many files are checked at once.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
jobs=${LEAP_JOBS:-$(nproc 2>/dev/null || echo 2)}
here=$PWD

fail() { echo "check_style.sh: $*" >&2; exit 1; }

for tool in clang-format-14 clang-tidy-14; do
  command -v "$tool" >/dev/null || fail "$tool is missing (Debian's package $tool)"
done

mapfile -t formatted < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
clang-format-14 --dry-run --Werror "${formatted[@]}" ||
  fail "clang-format-14 would change the lines above (clang-format-14 -i FILE fixes them)"

# A turned-off check's reason is part of the Checks string (.clang-tidy says
# why): a comma inside it would start another glob, which might turn a check
# on or off unseen.
if grep -E '^  [^#]*#' .clang-tidy | grep -vE '^  -[A-Za-z0-9.*-]+,  # [^,]+,$' >&2; then
  fail ".clang-tidy: the reason above holds a comma, or does not end with one"
fi

database=$build_dir/compile_commands.json
[ -f "$database" ] || fail "no $database: configure a Linux build there first"
mapfile -t checked < <(sed -n 's/^  "file": "\(.*\)",\{0,1\}$/\1/p' "$database" |
  grep -E "^$here/(src|bench|tools)/" | sort -u)
[ ${#checked[@]} -gt 0 ] || fail "$database names no file of src/, bench/ or tools/"

# A source the build does not compile would escape the check unseen.
while read -r source; do
  printf '%s\n' "${checked[@]}" | grep -qxF "$here/$source" ||
    fail "$source is not in $database, so clang-tidy cannot check it"
done < <(find src -name '*.cpp' ! -path 'src/win32/*' ! -name '*_macos.cpp' | sort)

# One file a call, its diagnostics printed together once it fails; the
# "N warnings generated" notes (from system headers, suppressed) are dropped.
printf '%s\0' "${checked[@]}" | xargs -0 -n 1 -P "$jobs" sh -c '
  out=$(clang-tidy-14 -p "$0" --quiet "$1" 2>&1) && exit 0
  printf "%s\n" "$out" | grep -vE "^[0-9]+ warnings? generated\.$"
  exit 1' "$build_dir" || fail "clang-tidy-14 finds fault with the lines above"

echo "check_style.sh: ${#formatted[@]} files formatted, ${#checked[@]} clean under clang-tidy" >&2
