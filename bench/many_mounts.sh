#!/usr/bin/env bash
# A search that finds nothing on a system with very many mounts: times
# `leap NOPE` beside the time the kernel takes to produce the mount table
# once (`cat /proc/self/mountinfo`), with MOUNTS tmpfs mounts made on one
# place (default 20000), in a mount namespace of the script's own so that
# the host never sees them.
#
#   bench/many_mounts.sh [LEAP...]     LEAP: the program (default build/leap);
#                                      several (an older build beside a newer
#                                      one) are timed in alternation
#
# Linux and root only. Environment: MOUNTS, RUNS (timed runs of each
# command, default 7; the median is printed), BENCH_DIR (default
# /tmp/leapmounts).
set -euo pipefail
cd "$(dirname "$0")/.."
leaps=()
for program in "${@:-build/leap}"; do leaps+=("$(realpath "$program")"); done
mounts=${MOUNTS:-20000}
runs=${RUNS:-7}
bench_dir=${BENCH_DIR:-/tmp/leapmounts}

if [ "$(id -u)" != 0 ]; then
  echo "bench/many_mounts.sh mounts file systems: run it as root" >&2
  exit 1
fi
if [ -z "${LEAP_MANY_MOUNTS_INSIDE:-}" ]; then
  exec env LEAP_MANY_MOUNTS_INSIDE=1 unshare -m --propagation private "$0" "${leaps[@]}"
fi

mkdir -p "$bench_dir"
mount -t tmpfs -o size=64m,mode=0755 leap-mounts "$bench_dir"
mkdir -p "$bench_dir/drive/a/src" "$bench_dir/drive/b" "$bench_dir/cache" "$bench_dir/stack"
export XDG_CACHE_HOME=$bench_dir/cache
cd "$bench_dir/drive"
# The list of the current drive (the tmpfs at $bench_dir), made by the
# program itself.
"${leaps[0]}" /rr zzqqnomatch >/dev/null 2>&1 </dev/null || true

# The wall-clock microseconds of one run of a command.
once() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 </dev/null || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# The median of the microseconds given, in seconds.
median() {
  printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END { printf "%.4f", t[int((NR + 1) / 2)] / 1e6 }'
}

row() { printf '%-40s %9s %7s\n' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Each command once untimed, then RUNS rounds that run each in turn.
measure() {
  local commands=("cat /proc/self/mountinfo")
  for program in "${leaps[@]}"; do commands+=("$program zzqqnomatch"); done
  local -A times
  for round in $(seq 0 "$runs"); do
    for command in "${commands[@]}"; do
      local took
      took=$(once $command)
      [ "$round" = 0 ] || times[$command]+="$took "
    done
  done
  local table
  # shellcheck disable=SC2086
  table=$(median ${times[${commands[0]}]})
  echo
  echo "## $(wc -l </proc/self/mountinfo) lines in the mount table"
  row "command" "seconds" "ratio"
  for command in "${commands[@]}"; do
    local took
    # shellcheck disable=SC2086
    took=$(median ${times[$command]})
    row "$command" "$took" "$(ratio "$took" "$table")"
  done
}

echo "# $(date -u +%Y-%m-%d) on $(nproc) cores, $(uname -sr)," \
  "load $(cut -d ' ' -f 1-3 /proc/loadavg), $runs timed runs each (median)"
measure
# Each mount on top of the one before, on one place.
python3 - "$bench_dir/stack" "$mounts" <<'EOF'
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
point, count = sys.argv[1].encode(), int(sys.argv[2])
for i in range(count):
    if libc.mount(b"leap-stack", point, b"tmpfs", 0, b"size=4k") != 0:
        sys.exit("mount %d failed: %s" % (i, os.strerror(ctypes.get_errno())))
EOF
measure
