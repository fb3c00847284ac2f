#!/usr/bin/env bash
# The search's benchmark: times `leap TEXT` (a search that finds nothing)
# and `leap --list TEXT` beside grep on the same list file, and prints for
# each the median wall-clock time, the CPU time and the peak memory of the
# searching process alone (GNU time on that process; the pipe's reader is
# not counted), the ratio of time and CPU to grep's, and for a search the
# peak memory against the floor (the same run's on a 25-line list + 8 MB +
# the matches' bytes).
#
#   bench/search_run.sh [LINES...]      default 1000000 10000000
#
# For each size: lists with CR LF and LF line ends, ASCII-only and rich in
# UTF-8 (bench/make_list); texts that match nothing, 0.1 %, 10 % and every
# line. A listing goes into a pipe that this script drains itself (`cat`
# into /dev/null), as grep's does: with its output on /dev/null grep stops
# at its first match. Beside "every line" also `cat` of the same output
# bytes into the same reader. The runs of leap and grep alternate, so that
# a change of the machine's load falls on both. Each table is made under
# LANG=C.UTF-8, and under en_US.UTF-8 where `locale -a` lists it. One more
# row: a no-match with a second list of the same size in the list folder
# (another tmpfs mounted below, whose list the hint counts). Then the
# whole-list runs: `leap --list` and the window of every directory, their
# peak memory against the file's size, and the window's first frame.
#
# Everything lives on a tmpfs mounted at BENCH_DIR (default
# /tmp/leapsearch), so it must run as root. Environment: RUNS (timed runs
# per command, default 11), BUILD_DIR (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000 10000000)
bench_dir=${BENCH_DIR:-/tmp/leapsearch}
runs=${RUNS:-11}
build=${BUILD_DIR:-build-bench}

if [ "$(id -u)" != 0 ]; then
  echo "bench/search_run.sh mounts a tmpfs for its lists: run it as root" >&2
  exit 1
fi
[ -x /usr/bin/time ] || { echo "bench/search_run.sh needs GNU time (/usr/bin/time)" >&2; exit 1; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DLEAP_BENCH=ON >/dev/null
cmake --build "$build" -j "${LEAP_JOBS:-4}" --target leap make_list >/dev/null
leap=$(realpath "$build/leap")
make_list=$(realpath "$build/bench/make_list")
first_frame=$(realpath bench/first_frame.py)

mkdir -p "$bench_dir"
mountpoint -q "$bench_dir" || mount -t tmpfs -o size=12g,nr_inodes=0,mode=0755 leap-search "$bench_dir"
cache=$bench_dir/cache
lists=$bench_dir/lists
root=$bench_dir/root  # every path lies below it: "root" matches every line
mkdir -p "$cache" "$lists" "$root" "$bench_dir/second"
cd "$bench_dir"
export XDG_CACHE_HOME=$cache
rm -rf "$cache/leap"
"$leap" /rr zzqqnomatch >/dev/null 2>&1 </dev/null || true
list_file=$(ls -d "$cache"/leap/*_drive.dat)
scratch=$bench_dir/scratch
mkdir -p "$scratch"

# One run of a command whose searching process is "$@", timed by the
# shell's clock around it: its elapsed seconds, then the user + system
# seconds and peak KB of that process alone, as GNU time gives them. With
# OUT=pipe its output goes through a pipe to cat.
sample() {
  local times=$scratch/time start end
  start=$EPOCHREALTIME
  if [ "${OUT:-null}" = pipe ]; then
    /usr/bin/time -f '%U %S %M' -o "$times" "$@" 2>/dev/null | cat >/dev/null || true
  else
    /usr/bin/time -f '%U %S %M' -o "$times" "$@" >/dev/null 2>/dev/null || true
  fi
  end=$EPOCHREALTIME
  # GNU time says so first when the status is not 0 (grep's "nothing found").
  awk -v a="$start" -v b="$end" '!/^Command/ { printf "%.4f %.3f %s\n", b - a, $1 + $2, $3 }' \
    "$times" | tail -n 1
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Alternating runs of the two commands A (leap's) and B (the peer's), split
# by "--": the medians of each into LEAP_S LEAP_CPU LEAP_KB PEER_S PEER_CPU
# PEER_KB.
pair() {
  local a=() b=() seen=0
  for arg in "$@"; do
    if [ "$arg" = -- ] && [ $seen = 0 ]; then seen=1; continue; fi
    if [ $seen = 0 ]; then a+=("$arg"); else b+=("$arg"); fi
  done
  sample "${a[@]}" >/dev/null
  sample "${b[@]}" >/dev/null  # warm
  : >"$scratch/a"
  : >"$scratch/b"
  for ((i = 0; i < runs; i++)); do
    sample "${a[@]}" >>"$scratch/a"
    sample "${b[@]}" >>"$scratch/b"
  done
  read -r LEAP_S LEAP_CPU LEAP_KB < <(medians "$scratch/a")
  read -r PEER_S PEER_CPU PEER_KB < <(medians "$scratch/b")
}

medians() {
  printf '%s %s %s\n' "$(cut -d ' ' -f 1 "$1" | median)" "$(cut -d ' ' -f 2 "$1" | median)" \
    "$(cut -d ' ' -f 3 "$1" | median)"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
row() { printf '%-34s %8s %8s %6s %6s %8s %8s %8s\n' "$@"; }

# The 25-line list's peak, the floor that a search's memory is held to.
"$make_list" --root "$root" "$lists/tiny.dat" 25
cp "$lists/tiny.dat" "$list_file"
tiny_kb=$(for ((i = 0; i < 5; i++)); do sample "$leap" zzqqnomatch | cut -d ' ' -f 3; done | median)

search_rows() {  # list file
  local list=$1 text name
  cp "$list" "$list_file"
  row "search (vs grep -a -F -i)" "leap s" "grep s" "time" "CPU" "leap MB" "floor MB" "grep MB"
  for text in zzqqnomatch rarebench thirdparty root; do
    case $text in
      zzqqnomatch) name="none: leap TEXT, grep -c" ;;
      rarebench) name="0.1 %: --list TEXT | cat" ;;
      thirdparty) name="10 %: --list TEXT | cat" ;;
      root) name="every line: --list TEXT | cat" ;;
    esac
    local matches_kb=0
    if [ $text = zzqqnomatch ]; then
      OUT=null pair "$leap" $text -- grep -a -F -i -c $text "$list"
    else
      matches_kb=$(( $(grep -a -F -i $text "$list" | wc -c) / 1024 ))
      OUT=pipe pair "$leap" --list $text -- grep -a -F -i $text "$list"
    fi
    row "$name" "$LEAP_S" "$PEER_S" "$(ratio "$LEAP_S" "$PEER_S")" "$(ratio "$LEAP_CPU" "$PEER_CPU")" \
      "$(mb "$LEAP_KB")" "$(mb $((tiny_kb + 8192 + matches_kb)))" "$(mb "$PEER_KB")"
    if [ $text = root ]; then
      "$leap" --list root >"$scratch/every" 2>/dev/null
      OUT=pipe pair "$leap" --list root -- cat "$scratch/every"
      row "every line: against cat | cat" "$LEAP_S" "$PEER_S" "$(ratio "$LEAP_S" "$PEER_S")" \
        "$(ratio "$LEAP_CPU" "$PEER_CPU")" "$(mb "$LEAP_KB")" "" "$(mb "$PEER_KB")"
      rm -f "$scratch/every"
    fi
  done
}

loadavg() { cut -d ' ' -f 1-3 /proc/loadavg 2>/dev/null || echo unknown; }
echo "# $(date -u +%Y-%m-%dT%H:%MZ) on $(nproc) cores, $(uname -sr), load $(loadavg)," \
  "$runs alternating runs each (median); $(grep --version | head -1)"
echo "# time, CPU: leap's over the peer's; floor: the 25-line list's peak ($(mb "$tiny_kb") MB)" \
  "+ 8 MB + the matches' bytes"
locales=(C.UTF-8)
if locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then
  locales+=(en_US.UTF-8)
else
  echo "# en_US.UTF-8 is not installed (locale -a): its tables are skipped"
fi
for size in "${sizes[@]}"; do
  for ends in crlf lf; do
    for kind in ascii utf8; do
      list=$lists/$kind-$ends-$size.dat
      [ -e "$list" ] || "$make_list" --"$kind" $([ $ends = lf ] && echo --lf) --root "$root" \
        "$list" "$size"
      for lang in "${locales[@]}"; do
        echo
        echo "## $size lines, $ends, $kind, LANG=$lang: $(stat -c %s "$list") bytes; load $(loadavg)"
        LANG=$lang LC_ALL= search_rows "$list"
      done
    done
  done
  # A second list of the same size, which the no-match counts for its hint.
  list=$lists/ascii-crlf-$size.dat
  mountpoint -q "$bench_dir/second" || mount -t tmpfs -o size=1m leap-second "$bench_dir/second"
  second=$(dirname "$list_file")/$(echo "$bench_dir/second" | sed -e 's|^/||' -e 's|/|-|g')_drive.dat
  cp "$list" "$list_file"
  cp "$list" "$second"
  echo
  echo "## $size lines, crlf, ascii, with a second list of the same size; load $(loadavg)"
  OUT=null pair "$leap" zzqqnomatch -- grep -a -F -i -c zzqqnomatch "$list"
  row "none, two lists" "$LEAP_S" "$PEER_S" "$(ratio "$LEAP_S" "$PEER_S")" \
    "$(ratio "$LEAP_CPU" "$PEER_CPU")" "$(mb "$LEAP_KB")" "$(mb $((tiny_kb + 8192)))" "$(mb "$PEER_KB")"
  rm -f "$second"
  umount "$bench_dir/second"

  # The runs that keep every line: peak memory against the file's size.
  cp "$list" "$list_file"
  bytes_kb=$(( $(stat -c %s "$list") / 1024 ))
  OUT=pipe pair "$leap" --list -- cat "$list"
  echo "leap --list (every line kept): $LEAP_S s, peak $(mb "$LEAP_KB") MB," \
    "$(ratio "$LEAP_KB" "$bytes_kb")x the file"
  if read -r s _ _ kb < <(python3 "$first_frame" "$runs" "$leap"); then
    echo "leap (the window of every line): first frame $s s, peak $(mb "$kb") MB," \
      "$(ratio "$kb" "$bytes_kb")x the file"
  fi
  if read -r s _ _ kb < <(python3 "$first_frame" "$runs" "$leap" thirdparty); then
    echo "leap thirdparty (the window of 10 %): first frame $s s, peak $(mb "$kb") MB"
  fi
done
echo
echo "# load at the end: $(loadavg)"
