#!/usr/bin/env bash
# The list file's benchmark: makes list files of several sizes and shapes
# and times, side by side on the same file, what the program does with them
# (search, list the matches, open the window, save) and what grep does with them, printing
# the median wall-clock time, the ratio to `grep -F -i -c` and the peak
# memory of each.
#
#   bench/list_run.sh [LINES...]      default 10000 100000 1000000
#
# For each size: a list with CR LF line ends and one with LF (bench/make_list:
# paths of a disk of projects, some UTF-8, a few escapes); for the largest
# also one rich in UTF-8 (a name in three) and, when TREE is not 0, the list
# that `leap /rr` writes for a tree of TREE directories made by
# bench/make_tree (default 1000000). Then the start-up on a 2 KB list.
#
# Everything lives on a tmpfs mounted by the script at BENCH_DIR (default
# /tmp/leaplists), so it must run as root: that tmpfs is the current drive
# of every run, and its list file (in a scratch list folder) is the list
# being measured. Environment: RUNS (timed runs per command, default 11),
# BUILD_DIR (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
bench_dir=${BENCH_DIR:-/tmp/leaplists}
runs=${RUNS:-11}
build=${BUILD_DIR:-build-bench}
tree_size=${TREE:-1000000}

if [ "$(id -u)" != 0 ]; then
  echo "bench/list_run.sh mounts a tmpfs for its lists: run it as root" >&2
  exit 1
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DLEAP_BENCH=ON >/dev/null
cmake --build "$build" -j 6 --target leap make_list make_tree measure list_bench >/dev/null

leap=$(realpath "$build/leap")
bin=$(realpath "$build/bench")
first_frame=$(realpath bench/first_frame.py)
measure=("$bin/measure" -n "$runs")

mkdir -p "$bench_dir"
mountpoint -q "$bench_dir" || mount -t tmpfs -o size=8g,nr_inodes=0,mode=0755 leap-lists "$bench_dir"
cache=$bench_dir/cache
mkdir -p "$cache" "$bench_dir/lists" "$bench_dir/root"
cd "$bench_dir"
# The list file of this drive: named by the program itself on a first walk.
export XDG_CACHE_HOME=$cache
rm -rf "$cache/leap"
"$leap" /rr zzqqnomatch >/dev/null 2>&1 </dev/null || true
list_file=$(ls -d "$cache"/leap/*_drive.dat)

row() { printf '%-44s %9s %7s %9s\n' "$@"; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# One timed command: its row, with the ratio to the figure in $base; the
# first command after base is emptied sets it.
timed() {
  local name=$1
  shift
  local s kb
  if read -r s kb _ < <("${measure[@]}" "$@" 2>/dev/null); then
    base=${base:-$s}
    row "$name" "$s" "$(awk -v a="$s" -v b="${base:-$s}" 'BEGIN { printf "%.2f", a / b }')" "$(mb "$kb")"
  else
    row "$name" "failed" "" ""
  fi
}

# The time to the first frame of the list window, in a pseudo-terminal.
window() {
  local name=$1
  shift
  local s kb
  if read -r s _ _ kb < <(python3 "$first_frame" "$runs" "$@"); then
    row "$name" "$s" "$(awk -v a="$s" -v b="${base:-$s}" 'BEGIN { printf "%.2f", a / b }')" "$(mb "$kb")"
  else
    row "$name" "failed" "" ""
  fi
}

# The directory of the list's one line that holds "leapbenchmarker", made so
# that the program can change to it.
make_the_one_match() {
  local path
  path=$(grep -a -m 1 leapbenchmarker "$1" | sed -e 's/^directories("//' -e 's/")\r*$//' \
    -e 's/\\"/"/g' -e 's/\\\\/\\/g')
  mkdir -p "$path"
}

# Every figure for one list file; with EXTRA, also a search for that text
# beside grep's.
measure_list() {
  local title=$1 list=$2 text=$3 extra=${4:-}
  cp "$list" "$list_file"
  echo
  echo "## $title: $(wc -l <"$list") lines, $(stat -c %s "$list") bytes"
  row "command" "seconds" "ratio" "peak MB"
  base=
  timed "grep -F -i -c $text" grep -F -i -c "$text" "$list"
  timed "LC_ALL=C grep -F -i -c $text" env LC_ALL=C grep -F -i -c "$text" "$list"
  timed "grep -F -c $text" grep -F -c "$text" "$list"
  timed "leap $text (no match)" "$leap" "$text"
  if [ -n "$extra" ]; then
    timed "grep -F -i -c (the text with accents)" grep -F -i -c "$extra" "$list"
    timed "leap (the text with accents, no match)" "$leap" "$extra"
  fi
  if grep -a -q leapbenchmarker "$list"; then
    make_the_one_match "$list"
    timed "leap leapbenchmarker (one match)" "$leap" leapbenchmarker
    # Into a pipe: with its output on /dev/null grep stops at the first match.
    timed "grep -F -i thirdparty | wc -l" sh -c 'grep -F -i "$0" "$1" | wc -l' thirdparty "$list"
    timed "leap --list thirdparty (10 % match)" "$leap" --list thirdparty
    window "leap thirdparty (10 % match): window shown" "$leap" thirdparty
  fi
  window "leap (every directory): window shown" "$leap"
  read -r load records format save bytes < <("$bin/list_bench" "$list" "" "$bench_dir")
  echo "in one process (fastest of 5): load $load s, lines made $format s, save $save s" \
    "($records records, $bytes bytes)"
  timed "cp (the same bytes to the same tmpfs)" cp "$list" "$bench_dir/copy.dat"
  rm -f "$bench_dir/copy.dat"
}

loadavg() { cut -d ' ' -f 1-3 /proc/loadavg 2>/dev/null || echo unknown; }
echo "# $(date -u +%Y-%m-%d) on $(nproc) cores, $(uname -sr), load $(loadavg), $runs timed runs each (median)"
echo "# ratio: to grep -F -i -c of the same text on the same file ($(grep --version | head -1))"
lists=$bench_dir/lists
for size in "${sizes[@]}"; do
  [ -e "$lists/crlf-$size.dat" ] || "$bin/make_list" --root "$bench_dir/root" "$lists/crlf-$size.dat" "$size"
  [ -e "$lists/lf-$size.dat" ] || "$bin/make_list" --lf --root "$bench_dir/root" "$lists/lf-$size.dat" "$size"
  measure_list "$size lines, CR LF" "$lists/crlf-$size.dat" zzqqnomatch
  measure_list "$size lines, LF" "$lists/lf-$size.dat" zzqqnomatch
done
largest=${sizes[-1]}
[ -e "$lists/utf8-$largest.dat" ] ||
  "$bin/make_list" --utf8 --root "$bench_dir/root" "$lists/utf8-$largest.dat" "$largest"
measure_list "$largest lines rich in UTF-8 (the text with accents: résumézzqqnom)" \
  "$lists/utf8-$largest.dat" zzqqnomatchxy résumézzqqnom

if [ "$tree_size" != 0 ]; then
  tree=$bench_dir-tree
  mkdir -p "$tree"
  mountpoint -q "$tree" || mount -t tmpfs -o size=16g,nr_inodes=0,mode=0755 leap-lists "$tree"
  [ -e "$tree/.made" ] || { "$bin/make_tree" "$tree" "$tree_size" >/dev/null && touch "$tree/.made"; }
  if [ ! -e "$lists/tree-$tree_size.dat" ]; then
    walk_cache=$(mktemp -d)
    (cd "$tree" && XDG_CACHE_HOME=$walk_cache "$leap" /rr zzqqnomatch >/dev/null 2>&1 </dev/null) || true
    mv "$walk_cache"/leap/*_drive.dat "$lists/tree-$tree_size.dat"
    rm -rf "$walk_cache"
  fi
  measure_list "written by leap /rr for a tree of $tree_size directories" \
    "$lists/tree-$tree_size.dat" zzqqnomatch
fi

[ -e "$lists/tiny.dat" ] || "$bin/make_list" --root "$bench_dir/root" "$lists/tiny.dat" 25
cp "$lists/tiny.dat" "$list_file"
echo
echo "## start-up: $(wc -l <"$lists/tiny.dat") lines, $(stat -c %s "$lists/tiny.dat") bytes"
row "command" "seconds" "ratio" "peak MB"
base=
timed "grep -F -i -c zzqqnomatch" grep -F -i -c zzqqnomatch "$lists/tiny.dat"
timed "leap zzqqnomatch" "$leap" zzqqnomatch
echo
echo "# load at the end: $(loadavg)"
