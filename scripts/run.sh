#!/usr/bin/env bash
# Installs what is missing, builds what the program needs (the program, its
# libraries, the plug-in, the simulator; no tests, benches or checks) and
# starts KRP.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KR_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
KR_TARGETS=KRProgram "$root/scripts/build.sh"
exec "$build/bin/KRP" "$@"
