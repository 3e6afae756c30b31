#!/usr/bin/env bash
# Configures and builds into build/ (or $KR_BUILD_DIR): everything, or the
# targets $KR_TARGETS names. Arguments are passed to the configuration, which
# then runs again so they take hold. The default build is optimised as the
# program ships (-O2) and keeps line tables only as debug information (-g1):
# enough for a stack trace, and much less to compile and link than full -g.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KR_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "$@"
fi
targets=()
for target in ${KR_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$build" --parallel "${KR_JOBS:-$(nproc)}" "${targets[@]}"
