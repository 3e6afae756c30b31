#!/usr/bin/env bash
# Times CI as it runs on a small machine: clones a commit of this tree into a
# fresh folder and runs .ci/run there pinned to two cores, with an empty
# compiler cache (--cold, the default) or with the cache an earlier run of
# this script left (--warm).
#
#   scripts/ci_time.sh [--cold|--warm] [--cores 0,1] [REV]
#
# The clone, the cache and the log stay under $KR_CI_TIME_DIR (default
# /tmp/kr-ci-time); the last line printed is the wall time in seconds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode=cold
cores=0,1
rev=HEAD
while [ $# -gt 0 ]; do
  case "$1" in
    --cold) mode=cold ;;
    --warm) mode=warm ;;
    --cores)
      cores="$2"
      shift
      ;;
    -*)
      echo "usage: $0 [--cold|--warm] [--cores LIST] [REV]" >&2
      exit 2
      ;;
    *) rev="$1" ;;
  esac
  shift
done
work="${KR_CI_TIME_DIR:-/tmp/kr-ci-time}"
cache="$work/ccache"
mkdir -p "$work"
if [ "$mode" = cold ]; then
  rm -rf "$cache"
fi
mkdir -p "$cache"
clone="$work/clone-$(date +%s)"
git clone -q --no-hardlinks "$root" "$clone"
git -C "$clone" checkout -q "$(git -C "$root" rev-parse "$rev")"
log="$work/$(basename "$clone").log"
echo "clone $clone ($mode cache in $cache), cores $cores, log $log"
timer=()
if [ -x /usr/bin/time ]; then
  timer=(/usr/bin/time -v)
fi
start=$(date +%s)
status=0
# Each line of the log carries the minutes and seconds since the start, so
# the phases can be read off it.
stamp() {
  while IFS= read -r line; do
    printf '[%02d:%02d] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$line"
  done
}
SECONDS=0
(cd "$clone" && CI=true CCACHE_DIR="$cache" ${timer[@]+"${timer[@]}"} taskset -c "$cores" bash .ci/run) 2>&1 |
  stamp >"$log" || status=$?
end=$(date +%s)
grep -E "tests passed|tests failed|fuzzing found|Elapsed|User time|System time" "$log" || true
rm -rf "$clone"
echo "exit $status"
echo "$((end - start))"
exit "$status"
