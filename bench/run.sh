#!/usr/bin/env bash
# The walk's benchmark: trees of several shapes and sizes, each on a tmpfs of
# its own (so that "leap /rr" started inside a tree walks exactly that tree:
# the tree's mount point is the current drive), and one tree on an ext4 image
# on a loop device, warm and with the page cache dropped. For each it times,
# side by side: the walk alone (walk_bench), the walk on one thread, the whole
# "leap /rr" run, the same on one core (taskset -c 0), `fdfind -t d -H -I`,
# `find -type d` and the floor (floor_walk: an unordered walk that keeps
# nothing, with a descriptor table per thread and with the one shared
# table), and prints the median wall time, the spread (slowest / fastest
# run), the CPU seconds (user + system), the peak memory and the ratio to
# fdfind's median; then the whole run's speed-up over one core, against
# fdfind's.
#
#   sudo bench/run.sh [SIZE...]       sizes in directories; default 100000 1000000
#
# Environment: SHAPES (default "projects heavy wide deep real"; "real" is a
# skeleton of this machine's /usr, directories and empty files, as it comes,
# copied REAL_COPIES times (default 20), made once whatever the sizes), EXT4 (default 300000: the size of the
# heavy-tailed tree on ext4; 0 leaves that part out), RUNS (timed runs per
# command, default 5), BENCH_DIR (default /tmp/leap-bench), KEEP_TREES (1
# keeps each tree mounted for the next run instead of unmounting it once
# measured: a million directories on a tmpfs hold a few GB of kernel memory),
# BUILD_DIR (default build-bench), LEAP_JOBS (build jobs, default the cores),
# FIND (default 1; 0 leaves out the `find` row, the slowest), ONE_CORE_UP_TO
# (default 400000: the rows on one core for trees of at most that many
# directories; fdfind on one core takes over a minute a run on a million).
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
read -r -a shapes <<<"${SHAPES:-projects heavy wide deep real}"
ext4_size=${EXT4:-300000}
bench_dir=${BENCH_DIR:-/tmp/leap-bench}
runs=${RUNS:-5}
keep_trees=${KEEP_TREES:-0}
build=${BUILD_DIR:-build-bench}
real_copies=${REAL_COPIES:-20}
with_find=${FIND:-1}
one_core_up_to=${ONE_CORE_UP_TO:-400000}

if [ "$(id -u)" != 0 ]; then
  echo "bench/run.sh mounts a file system for each tree: run it as root" >&2
  exit 1
fi
command -v fdfind >/dev/null || { echo "bench/run.sh needs fdfind (apt-get install fd-find)" >&2; exit 1; }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DLEAP_BENCH=ON >/dev/null
cmake --build "$build" -j "${LEAP_JOBS:-$(nproc)}" --target leap walk_bench make_tree measure floor_walk >/dev/null
mkdir -p "$bench_dir"

measure=("$(realpath "$build/bench/measure")" "$runs")
walk_bench=$(realpath "$build/bench/walk_bench")
make_tree=$(realpath "$build/bench/make_tree")
floor_walk=$(realpath "$build/bench/floor_walk")
leap=$(realpath "$build/leap")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Mounts a tmpfs at $1 unless something is mounted there already.
tmpfs_at() {
  mkdir -p "$1"
  mountpoint -q "$1" || mount -t tmpfs -o size=16g,nr_inodes=0,mode=0755 leap-bench "$1"
}

# Makes the tree of shape $2 and size $3 in the file system mounted at $1, once.
make_tree_in() {
  local tree=$1 shape=$2 size=$3
  [ -e "$tree/.made" ] && return
  if [ "$shape" = real ]; then
    mkdir -p "$tree/usr1"
    (cd /usr && find . -xdev -type d -print0) | (cd "$tree/usr1" && xargs -0 mkdir -p)
    (cd /usr && find . -xdev -type f -print0) | (cd "$tree/usr1" && xargs -0 touch)
    for ((i = 2; i <= real_copies; i++)); do cp -a "$tree/usr1" "$tree/usr$i"; done
  else
    "$make_tree" "$tree" "$size" "$shape" >/dev/null
  fi
  touch "$tree/.made"
}

row() { printf '%-24s %8s %7s %8s %9s %9s %9s\n' "$@"; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# One table: the commands on the tree mounted at $1, of $2 directories (its
# size decides the rows on one core). MEASURE_COLD=1 in the environment drops
# the page cache before every timed run.
table() {
  local tree=$1 size=$2
  # A list folder of the tree's own: a search that matches nothing counts the
  # matches in the lists of the other file systems mounted, which would then
  # be the other trees'.
  local cache
  cache=$(mktemp -d -p "$scratch")
  local one_core=0
  [ "$size" -le "$one_core_up_to" ] && one_core=1
  row "command" "median s" "spread" "CPU s" "peak MB" "vs fdfind" "found"
  local fd_s fd_kb fd_lines fd_spread fd_cpu
  read -r fd_s fd_kb fd_lines fd_spread fd_cpu < <("${measure[@]}" fdfind -t d -H -I . "$tree")
  ratio() { awk -v a="$1" -v b="$fd_s" 'BEGIN { printf "%.2f", a / b }'; }
  local walk_line found bytes s kb lines spread cpu
  walk_line=$("$walk_bench" "$tree")
  found=$(awk '{print $1}' <<<"$walk_line")
  bytes=$(awk '{print $6}' <<<"$walk_line")
  read -r s kb lines spread cpu < <("${measure[@]}" "$walk_bench" "$tree")
  row "leap walk" "$s" "$spread" "$cpu" "$(mb "$kb")" "$(ratio "$s")" "$found"
  read -r s kb lines spread cpu < <("${measure[@]}" "$walk_bench" "$tree" 0)
  row "leap walk, one thread" "$s" "$spread" "$cpu" "$(mb "$kb")" "$(ratio "$s")" "$found"
  # The whole program, started inside the tree (its file system is the
  # current drive) with a text that matches nothing, so no menu; the list file
  # goes to a scratch cache. Without a terminal (setsid) the progress goes to
  # standard error, here /dev/null.
  local rr_s="" rr1_s="" fd1_s=""
  if out=$(cd "$tree" && XDG_CACHE_HOME="$cache" "${measure[@]}" setsid -w "$leap" /rr ZZZZZZZZZZZZ 2>/dev/null </dev/null); then
    read -r s kb lines spread cpu <<<"$out"
    rr_s=$s
    row "leap /rr (whole run)" "$s" "$spread" "$cpu" "$(mb "$kb")" "$(ratio "$s")" "-"
  else
    row "leap /rr (whole run)" "failed" "" "" "" "" ""
  fi
  if [ "$one_core" = 1 ] && out=$(cd "$tree" && XDG_CACHE_HOME="$cache" "${measure[@]}" taskset -c 0 setsid -w "$leap" /rr ZZZZZZZZZZZZ 2>/dev/null </dev/null); then
    read -r s kb lines spread cpu <<<"$out"
    rr1_s=$s
    row "leap /rr, one core" "$s" "$spread" "$cpu" "$(mb "$kb")" "$(ratio "$s")" "-"
  fi
  row "fdfind -t d -H -I" "$fd_s" "$fd_spread" "$fd_cpu" "$(mb "$fd_kb")" "1.00" "$fd_lines"
  if [ "$one_core" = 1 ]; then
    read -r s kb lines spread cpu < <("${measure[@]}" taskset -c 0 fdfind -t d -H -I . "$tree")
    fd1_s=$s
    row "fdfind, one core" "$s" "$spread" "$cpu" "$(mb "$kb")" "$(ratio "$s")" "$lines"
  fi
  if [ "$with_find" = 1 ]; then
    read -r s kb lines spread cpu < <("${measure[@]}" find "$tree" -type d)
    row "find -type d" "$s" "$spread" "$cpu" "$(mb "$kb")" "$(ratio "$s")" "$lines"
  fi
  read -r s kb lines spread cpu < <("${measure[@]}" "$floor_walk" "$tree")
  row "floor, table per thread" "$s" "$spread" "$cpu" "$(mb "$kb")" "$(ratio "$s")" "-"
  read -r s kb lines spread cpu < <("${measure[@]}" "$floor_walk" "$tree" "$(nproc)" shared)
  row "floor, one shared table" "$s" "$spread" "$cpu" "$(mb "$kb")" "$(ratio "$s")" "-"
  echo "paths stored by the walk: $bytes bytes"
  if [ -n "$rr_s" ] && [ -n "$rr1_s" ]; then
    awk -v a="$rr1_s" -v b="$rr_s" -v c="$fd1_s" -v d="$fd_s" \
      'BEGIN { printf "speed-up over one core: leap /rr %.1fx, fdfind %.1fx\n", a / b, c / d }'
  fi
  echo "load after the table: $(cut -d' ' -f1-3 /proc/loadavg)"
}

echo "# $(date -u +%Y-%m-%d) on $(nproc) cores, $(uname -sr), load $(cut -d' ' -f1-3 /proc/loadavg), $runs timed runs each"
for shape in "${shapes[@]}"; do
  shape_sizes=("${sizes[@]}")
  [ "$shape" = real ] && shape_sizes=(usr)
  for size in "${shape_sizes[@]}"; do
    tree="$bench_dir/$shape-$size"
    tmpfs_at "$tree"
    make_tree_in "$tree" "$shape" "$size"
    echo
    echo "## $shape, $size, tmpfs, warm ($tree)"
    count=$size
    [ "$shape" = real ] && count=$(find "$tree" -xdev -type d | wc -l)
    table "$tree" "$count"
    [ "$keep_trees" = 1 ] || umount "$tree"
  done
done

if [ "$ext4_size" != 0 ]; then
  image="$bench_dir/ext4-heavy-$ext4_size.img"
  tree="$bench_dir/ext4-heavy-$ext4_size"
  mkdir -p "$tree"
  if ! mountpoint -q "$tree"; then
    if [ ! -e "$image" ]; then
      truncate -s 8G "$image"
      mkfs.ext4 -q -N $((ext4_size * 4)) "$image"
    fi
    mount -o loop "$image" "$tree"
  fi
  make_tree_in "$tree" heavy "$ext4_size"
  echo
  echo "## heavy, $ext4_size, ext4 on a loop device, warm ($tree)"
  table "$tree" "$ext4_size"
  echo
  echo "## heavy, $ext4_size, ext4 on a loop device, page cache dropped before each run"
  MEASURE_COLD=1 table "$tree" "$ext4_size"
  [ "$keep_trees" = 1 ] || umount "$tree"
fi
