#!/usr/bin/env bash
# Installs what is missing, builds everything and starts KRP.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KR_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$build/bin/KRP" "$@"
