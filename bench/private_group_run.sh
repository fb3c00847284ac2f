#!/usr/bin/env bash
# What the look at a user-private group costs: a one-match run on a tiny
# list, run by an ordinary account (made by the script, with a group of its
# own, removed at the end) whose ~/.cache is 0700, then 0775 (its own group
# may write it, so that the group is looked up and the accounts are read
# once). The two are timed by hyperfine in alternate rounds; each round's
# figures and their difference are printed, with the load.
#
#   sudo bench/private_group_run.sh     ROUNDS (default 6), RUNS per round
#                                       (default 300), BUILD_DIR (default build)
#
# Most of the cost is the system's: the pass over the accounts asks every
# source of nsswitch.conf's passwd line (Debian's "files systemd" loads
# libnss_systemd for it). NSSWITCH=FILE times the runs with FILE in
# /etc/nsswitch.conf's place, in a mount namespace of the script's own
# (NSSWITCH=<(echo 'passwd: files'; echo 'group: files')).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${NSSWITCH:-}" ] && [ -z "${LEAP_BENCH_NAMESPACE:-}" ]; then
  nss=$(mktemp)
  cat "$NSSWITCH" >"$nss"
  exec unshare -m --propagation private env LEAP_BENCH_NAMESPACE=1 \
    bash -c 'mount --bind "$1" /etc/nsswitch.conf && rm -f "$1" && exec "$2"' _ "$nss" "$0"
fi
rounds=${ROUNDS:-6}
runs=${RUNS:-300}
build=${BUILD_DIR:-build}
leap=$(realpath "$build/leap")

if [ "$(id -u)" != 0 ]; then
  echo "bench/private_group_run.sh makes an account and mounts a tmpfs: run it as root" >&2
  exit 1
fi
command -v hyperfine >/dev/null || { echo "bench/private_group_run.sh: needs hyperfine" >&2; exit 1; }

user=leapbench$(od -An -N3 -tx1 /dev/urandom | tr -d ' \n')
top=$(mktemp -d /tmp/leap-private-group.XXXXXX)
cleanup() {
  umount "$top/drive" 2>/dev/null || true
  userdel "$user" 2>/dev/null || true
  rm -rf "$top"
}
trap cleanup EXIT
useradd -M -U -s /usr/sbin/nologin "$user"
chmod 0755 "$top"
mkdir -p "$top/drive" "$top/home"
mount -t tmpfs -o size=1m,mode=0755 leap-bench "$top/drive"
mkdir -p "$top/drive/work/merger" "$top/drive/other"
chown -R "$user:$user" "$top/drive" "$top/home"
as_user() { runuser -u "$user" -- env HOME="$top/home" "$@"; }
(cd "$top/drive/work" && as_user "$leap" --update)
cache=$top/home/.cache

# hyperfine's JSON: the median wall-clock time and the mean processor time
# (user and system, less moved by a loaded machine), in ms.
figures() {
  python3 -c 'import json,sys; r = json.load(open(sys.argv[1]))["results"][0]
print("%.3f %.3f" % (r["median"] * 1000, (r["user"] + r["system"]) * 1000))' "$1"
}
round() {  # mode
  chmod "$1" "$cache"
  (cd "$top/drive/work" && as_user hyperfine -N -w 20 -r "$runs" --export-json "$top/home/$1.json" \
    "$leap merger" >/dev/null)
  figures "$top/home/$1.json"
}

echo "load: $(uptime)"
printf '%-6s %28s %28s\n' "" "wall-clock median (ms)" "processor time (ms)"
printf '%-6s %9s %9s %8s  %9s %9s %8s\n' round 0700 0775 diff 0700 0775 diff
for i in $(seq "$rounds"); do
  if [ $((i % 2)) -eq 1 ]; then
    read -r aw ac < <(round 0700)
    read -r bw bc < <(round 0775)
  else
    read -r bw bc < <(round 0775)
    read -r aw ac < <(round 0700)
  fi
  diff() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.3f", b - a }'; }
  printf '%-6s %9s %9s %8s  %9s %9s %8s\n' "$i" "$aw" "$bw" "$(diff "$aw" "$bw")" \
    "$ac" "$bc" "$(diff "$ac" "$bc")"
done
echo "load: $(uptime)"
