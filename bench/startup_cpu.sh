#!/bin/sh
# The CPU time the program takes from its start to the main window, with a
# fresh home each run: the program is started, its CPU time read from /proc
# once it has sat idle for a second after the splash window's wait (which
# costs no CPU time, so it is left out by itself), and it is then asked to
# end with SIGTERM, the way a log-out ends it. The wall time to the idle
# point, less that second and the splash wait, is what a user waits beyond
# the splash. The LZW reference (bench_editor_lzw) is measured in the same
# run.
#
#   bench/startup_cpu.sh [build folder] [runs]     (default: build 7)
#
# Pin it as the other benches: taskset -c 2,3 bench/startup_cpu.sh. Without
# a display it runs on the offscreen platform; under xvfb-run (or on a
# desktop, QT_QPA_PLATFORM=xcb) it measures the window system's part too.
set -eu
build=${1:-build}
runs=${2:-7}
program="$build/bin/KRP"
ticks=$(getconf CLK_TCK)
platform=offscreen
[ -n "${DISPLAY:-}" ] && platform=xcb
# The splash window's wait at every start.
splash_ms=2000

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo -1; }

i=0
while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    home=$(mktemp -d)
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
        "$program" >/dev/null 2>&1 &
    pid=$!
    start=$(date +%s%N)
    last=-1
    idle=0
    # Idle: no CPU time added over ten samples a tenth of a second apart,
    # counted once the splash wait is over.
    while [ "$idle" -lt 10 ]; do
        sleep 0.1
        now=$(cpu_ticks "$pid")
        [ "$now" = -1 ] && break
        elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
        if [ "$now" = "$last" ] && [ "$elapsed" -gt "$splash_ms" ]; then idle=$((idle + 1)); else idle=0; fi
        last=$now
    done
    wall=$(( ($(date +%s%N) - start) / 1000000 - 1000 - splash_ms ))
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$home"
    echo "run $i ($platform): cpu $(awk -v t="$last" -v hz="$ticks" 'BEGIN { printf "%.3f", t / hz }') s, to idle ${wall} ms wall"
done
"$build/bench/bench_editor_lzw" --benchmark_filter='LzwPack/2097152' 2>/dev/null | grep LzwPack
