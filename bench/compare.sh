#!/usr/bin/env bash
# Two builds of the walk side by side: on each tree that bench/run.sh left
# mounted (KEEP_TREES=1), the walk alone (walk_bench), the walk on one thread
# and the whole "leap /rr", each timed ROUNDS times with the old build and
# the new one in turn, so that a change of the machine's load falls on both
# alike. Prints the median of each and new / old, with the load.
#
#   sudo KEEP_TREES=1 FIND=0 RUNS=1 EXT4=0 bench/run.sh 100000   # makes the trees, once
#   sudo bench/compare.sh OLD_BUILD NEW_BUILD
#
# OLD_BUILD and NEW_BUILD are build folders configured as bench/run.sh does
# (-DLEAP_BENCH=ON; its own is build-bench), each with leap, bench/walk_bench
# and bench/measure built. Environment: ROUNDS (default 9), BENCH_DIR
# (default /tmp/leap-bench, as bench/run.sh's), TREES (the trees' folder
# names in it, for instance "real-usr" to time one row again; default all).
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: bench/compare.sh OLD_BUILD NEW_BUILD" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
rounds=${ROUNDS:-9}
bench_dir=${BENCH_DIR:-/tmp/leap-bench}
for b in "$old" "$new"; do
  for f in leap bench/walk_bench bench/measure; do
    [ -x "$b/$f" ] || { echo "bench/compare.sh: no $b/$f" >&2; exit 1; }
  done
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Seconds of one timed run (after one to warm up) of command $2... with build $1.
time_once() {
  local build=$1 what=$2 tree=$3
  case "$what" in
    walk) "$build/bench/measure" 1 "$build/bench/walk_bench" "$tree" ;;
    walk-1) "$build/bench/measure" 1 "$build/bench/walk_bench" "$tree" 0 ;;
    rr) (cd "$tree" && XDG_CACHE_HOME="$scratch" "$build/bench/measure" 1 \
           setsid -w "$build/leap" /rr ZZZZZZZZZZZZ 2>/dev/null </dev/null) ;;
  esac | awk '{print $1}'
}

median() { sort -g "$1" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

printf '%-32s %-7s %9s %9s %8s  %s\n' tree command "old s" "new s" "new/old" "load after"
found=0
[ -d "$bench_dir" ] || { echo "bench/compare.sh: no $bench_dir: run bench/run.sh with KEEP_TREES=1 first" >&2; exit 1; }
read -r -a trees <<<"${TREES:-}"
[ ${#trees[@]} -gt 0 ] || trees=($(cd "$bench_dir" && ls))
for name in "${trees[@]}"; do
  tree=$bench_dir/$name
  [ -e "$tree/.made" ] && mountpoint -q "$tree" || continue
  found=1
  for what in walk walk-1 rr; do
    : >"$scratch/old"
    : >"$scratch/new"
    for ((r = 0; r < rounds; r++)); do
      time_once "$old" "$what" "$tree" >>"$scratch/old"
      time_once "$new" "$what" "$tree" >>"$scratch/new"
    done
    o=$(median "$scratch/old")
    n=$(median "$scratch/new")
    printf '%-32s %-7s %9s %9s %8s  %s\n' "$(basename "$tree")" "$what" "$o" "$n" \
      "$(awk -v a="$n" -v b="$o" 'BEGIN { printf "%.3f", a / b }')" "$(cut -d' ' -f1-3 /proc/loadavg)"
  done
done
[ "$found" = 1 ] || { echo "bench/compare.sh: no tree in $bench_dir: run bench/run.sh with KEEP_TREES=1 first" >&2; exit 1; }
