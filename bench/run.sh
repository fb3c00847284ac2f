#!/usr/bin/env bash
# The walk's benchmark: makes synthetic trees on a tmpfs and times, side by
# side, this program's walk of each tree (the walk alone through walk_bench,
# and a whole "leap /rr" run), `find ROOT -type d` and `fdfind -t d -H -I .
# ROOT`, printing the median wall-clock time, the ratio to the walk and the
# peak memory of each.
#
#   bench/run.sh [SIZE...]      sizes in directories; default 10000 100000 1000000
#
# Each tree lives on a tmpfs of its own, mounted by the script (it must run
# as root for that), so that "leap /rr" started inside a tree walks exactly
# that tree: the tree's mount point is the current drive. Environment:
# BENCH_DIR (default /tmp/leap-bench), RUNS (timed runs per command, default
# 5), BUILD_DIR (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
bench_dir=${BENCH_DIR:-/tmp/leap-bench}
runs=${RUNS:-5}
build=${BUILD_DIR:-build-bench}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEAP_TESTS=OFF -DLEAP_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target leap walk_bench make_tree measure >/dev/null

if [ "$(id -u)" != 0 ]; then
  echo "bench/run.sh mounts a tmpfs for each tree: run it as root" >&2
  exit 1
fi
mkdir -p "$bench_dir"

measure=("$(realpath "$build/bench/measure")" "$runs")
walk_bench=$(realpath "$build/bench/walk_bench")
leap=$(realpath "$build/leap")
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT

# One row: name, median seconds, ratio to the walk, peak memory, directories.
row() { printf '%-26s %9s %8s %10s %10s\n' "$@"; }

echo "# $(date -u +%Y-%m-%d) on $(nproc) cores, $(uname -sr), $runs timed runs each (median)"
for size in "${sizes[@]}"; do
  tree="$bench_dir/tree-$size"
  if ! mountpoint -q "$tree"; then
    mkdir -p "$tree"
    # No inode limit: a million directories with their files need about 4 million.
    mount -t tmpfs -o size=16g,nr_inodes=0,mode=0755 leap-bench "$tree"
  fi
  [ -e "$tree/.made" ] || {
    "$build/bench/make_tree" "$tree" "$size" >/dev/null
    touch "$tree/.made"
  }
  echo
  echo "## $size directories ($tree)"
  row "command" "seconds" "ratio" "peak MB" "found"
  walk_line=$("$walk_bench" "$tree")
  walk_found=$(awk '{print $1}' <<<"$walk_line")
  read -r walk_s walk_kb _ < <("${measure[@]}" "$walk_bench" "$tree")
  ratio() { awk -v a="$1" -v b="$walk_s" 'BEGIN { printf "%.2f", a / b }'; }
  mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
  row "leap walk (walk_bench)" "$walk_s" "1.00" "$(mb "$walk_kb")" "$walk_found"
  read -r s kb _ < <("${measure[@]}" "$walk_bench" "$tree" 0)
  row "leap walk, one thread" "$s" "$(ratio "$s")" "$(mb "$kb")" "$walk_found"
  # The whole program: "leap /rr TEXT" from inside the tree, whose tmpfs is
  # the current drive, with a search text that matches nothing (so no menu),
  # its list file going to a scratch cache directory. setsid leaves it without
  # a terminal, so its progress lines go to standard error (/dev/null).
  if out=$(cd "$tree" && XDG_CACHE_HOME="$cache" "${measure[@]}" setsid -w "$leap" /rr ZZZZZZZZZZZZZZZZ 2>/dev/null </dev/null); then
    read -r s kb _ <<<"$out"
    row "leap /rr (whole run)" "$s" "$(ratio "$s")" "$(mb "$kb")" "-"
  else
    row "leap /rr (whole run)" "n/a" "" "" ""
  fi
  read -r s kb lines < <("${measure[@]}" fdfind -t d -H -I . "$tree")
  row "fdfind -t d -H -I" "$s" "$(ratio "$s")" "$(mb "$kb")" "$lines"
  read -r s kb lines < <("${measure[@]}" find "$tree" -type d)
  row "find -type d" "$s" "$(ratio "$s")" "$(mb "$kb")" "$lines"
  echo "paths stored by the walk: $(awk '{print $6}' <<<"$walk_line") bytes"
done
