#!/usr/bin/env bash
# Builds the fixture FIXTURE in CMake's batches (CMAKE_UNITY_BUILD) into OUT
# with the tree's settings (HELPERS) as the sanitizer build does: it must
# build, two of its sources must have shared a batch, and no header was
# compiled on its own. CHECK..., when given, then runs over the build.
#
#     tests/unity_fixture.sh FIXTURE OUT CXX HELPERS [CHECK...]
set -euo pipefail
fixture="$1" out="$2" cxx="$3" helpers="$4"
shift 4
rm -rf "$out"
cmake -S "$fixture" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DKR_HELPERS="$helpers" \
  -DKR_SANITIZE=ON -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build "$out"
batch="$(grep -l 'One.cpp' "$out"/CMakeFiles/Batched.dir/Unity/*.cxx)"
grep -q 'Two.cpp' "$batch" || {
  echo "One.cpp and Two.cpp were not compiled in one batch"
  exit 1
}
grep -q 'Four.cpp' "$(grep -l 'Three.cpp' "$out"/sub/CMakeFiles/BatchedBelow.dir/Unity/*.cxx)" || {
  echo "Three.cpp and Four.cpp were not compiled in one batch"
  exit 1
}
! grep -q 'Own.cpp' "$out"/CMakeFiles/Batched.dir/Unity/*.cxx || {
  echo "Own.cpp, which has a definition of its own, was compiled in a batch"
  exit 1
}
[ ! -e "$out/headers" ] || {
  echo "a header was compiled on its own in a build that leaves the tree check out"
  exit 1
}
if [ $# -gt 0 ]; then
  "$@" --build "$out" --root "$fixture"
fi
