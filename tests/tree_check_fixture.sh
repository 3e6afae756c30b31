#!/usr/bin/env bash
# Builds the fixture tree NAME of tests/fixtures/layers as the tree is built
# (each file on its own, each header on its own) into OUT, then runs CHECK...
# over that build, its report in OUT/report.
#
#     tests/tree_check_fixture.sh NAME OUT CXX HELPERS CHECK...
#
# In the build, a folder of generated headers and one of the system's lead
# back into the tree, and a folder outside the tree,
# the build and the system holds a header of its own.
set -euo pipefail
name="$1" out="$2" cxx="$3" helpers="$4"
shift 4
fixtures="$(cd "$(dirname "$0")" && pwd)/fixtures/layers"
rm -rf "$out"
made="$out/build/made" system="$out/build/system"
mkdir -p "$made" "$system/lib"
foreign="$(mktemp -d)"
trap 'rm -rf "$foreign"' EXIT
printf '#pragma once\n#include "KRP/Project/ProjectResource.h"\n' >"$made/Generated.h"
printf '#pragma once\n#include "KRP/Project/ProjectResource.h"\n' >"$system/lib/Hook.h"
printf '#pragma once\n' >"$foreign/Elsewhere.h"
cmake -S "$fixtures" -B "$out/build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DKR_HELPERS="$helpers" \
  -DKR_FIXTURE="$name" -DKR_MADE="$made" -DKR_SYSTEM="$system" -DKR_FOREIGN="$foreign" >/dev/null
cmake --build "$out/build"
"$@" --build "$out/build" --root "$fixtures/$name" --report "$out/report"
