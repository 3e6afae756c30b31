#!/usr/bin/env bash
# Copies the fixture tree NAME of tests/fixtures/layers to OUT/tree, with the
# project that builds it (tests/fixtures/layers/CMakeLists.txt), and builds it
# as the tree is built (each file on its own, each header on its own) into
# OUT/tree/build, inside the tree as the tree's build folder is, then runs
# CHECK... over that build, its report in OUT/report, and says how the check
# ended. With KR_FIXTURE_UNBUILT set the check runs over the configured
# build; with KR_FIXTURE_EDIT, a command run in the copy after the check, the
# build and the check run once more.
#
#     tests/tree_check_fixture.sh NAME OUT CXX HELPERS CHECK...
#
# In the build, a folder of generated headers and one of the system's lead
# back into the tree, and a folder outside the tree, the build and the system
# holds a header of its own.
set -euo pipefail
name="$1" out="$2" cxx="$3" helpers="$4"
shift 4
fixtures="$(cd "$(dirname "$0")" && pwd)/fixtures/layers"
rm -rf "$out"
mkdir -p "$out"
cp -a "$fixtures/$name" "$out/tree"
cp "$fixtures/CMakeLists.txt" "$out/tree"
build="$out/tree/build"
made="$build/made" system="$build/system"
mkdir -p "$made" "$system/lib"
foreign="$(mktemp -d)"
trap 'rm -rf "$foreign"' EXIT
printf '#pragma once\n#include "KRP/Project/ProjectResource.h"\n' >"$made/Generated.h"
printf '#pragma once\n#include "KRP/Project/ProjectResource.h"\n' >"$system/lib/Hook.h"
printf '#pragma once\n' >"$foreign/Elsewhere.h"
cmake -S "$out/tree" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DKR_HELPERS="$helpers" \
  -DKR_MADE="$made" -DKR_SYSTEM="$system" -DKR_FOREIGN="$foreign" >/dev/null
check() {
  [ -n "${KR_FIXTURE_UNBUILT:-}" ] || cmake --build "$build"
  status=0
  "$@" --build "$build" --root "$out/tree" | tee "$out/report" || status=$?
  echo "the check ended with status $status"
}
check "$@"
if [ -n "${KR_FIXTURE_EDIT:-}" ]; then
  (cd "$out/tree" && eval "$KR_FIXTURE_EDIT")
  check "$@"
fi
