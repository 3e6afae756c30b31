#!/usr/bin/env bash
# Configures and builds everything into build/ (or $KR_BUILD_DIR). Arguments
# are passed to the configuration, which then runs again so they take hold.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KR_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$build" --parallel "${KR_JOBS:-$(nproc)}"
