#!/usr/bin/env bash
# The tree check's cache: a parse is reused only while every file it read is
# unchanged and its command is the same. Runs the check over a copy of the
# fixture tree FIXTURE, then again with one header, then the command changed,
# and expects each change to be seen.
#
#     tests/tree_check_cache.sh FIXTURE CHECK...
set -euo pipefail
fixture="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$fixture" "$work/tree"
run() { "$@" --root "$work/tree" --cache "$work/cache.json" >"$work/out" 2>&1; }
expect() {
  local want="$1" said="$2"
  shift 2
  if run "$@"; then got=0; else got=1; fi
  if [ "$got" != "$want" ]; then
    cat "$work/out"
    echo "FAILED: $said"
    exit 1
  fi
}
expect 0 "the fixture tree keeps the rules" "$@"
grep -q "1 sources and 0 headers checked on their own (1 parsed" "$work/out" || {
  cat "$work/out"
  echo "FAILED: the first run parses the source"
  exit 1
}
expect 0 "the tree unchanged passes again" "$@"
grep -q "(0 parsed, the rest unchanged)" "$work/out" || {
  cat "$work/out"
  echo "FAILED: an unchanged tree is served from the cache"
  exit 1
}
# Only a header the source reads changes: its parse is stale.
part="$work/tree/include/Part.h"
cp "$part" "$work/Part.h"
printf 'namespace {\nstruct Late {};\n} // namespace\nstruct Holds {\n    Late late;\n};\n' >>"$part"
expect 1 "a header changed under an unchanged source is seen" "$@"
cp "$work/Part.h" "$part"
expect 0 "the header as it was passes again" "$@"
# Only the command changes.
expect 1 "a changed command is seen" "$@" --arg=-DKR_CACHE_FAULT
echo "the cache saw every change"
