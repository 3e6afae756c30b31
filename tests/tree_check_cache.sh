#!/usr/bin/env bash
# The tree check's cache: a parse is reused only while every file it read is
# unchanged and its command is the same, and what it reused finds what the
# parses found. Runs the check over a copy of the fixture tree FIXTURE, again
# unchanged, then with a header, then the command changed.
#
#     tests/tree_check_cache.sh FIXTURE CHECK...
set -euo pipefail
fixture="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$fixture" "$work/tree"
run() {
  "$@" --root "$work/tree" --cache "$work/cache.json" --report "$work/report" >"$work/out" 2>&1 || true
}
fail() {
  cat "$work/out"
  echo "FAILED: $1"
  exit 1
}
run "$@"
first="$(sort "$work/report")"
grep -q "named like a declaration of .*Part.h" <<<"$first" || fail "the tree's one finding is found"
run "$@"
grep -q "(0 parsed, the rest unchanged)" "$work/out" || fail "an unchanged tree is served from the cache"
[ "$(sort "$work/report")" = "$first" ] || fail "what the cache served finds what the parses found"
# Only a header the source reads changes: its parse is stale.
part="$work/tree/include/Part.h"
cp "$part" "$work/Part.h"
printf 'namespace {\nstruct Late {};\n} // namespace\nstruct Holds {\n    Late late;\n};\n' >>"$part"
run "$@"
grep -q "holds a type of an anonymous namespace" "$work/report" || fail "a header changed under an unchanged source is seen"
cp "$work/Part.h" "$part"
run "$@"
[ "$(sort "$work/report")" = "$first" ] || fail "the header as it was finds what it found"
# Only the command changes.
run "$@" --arg=-DKR_CACHE_FAULT
grep -q "does not compile on its own" "$work/report" || fail "a changed command is seen"
echo "the cache saw every change"
