#!/usr/bin/env bash
# Builds the fuzzing harnesses of the parsers (tests/fuzz) with clang,
# libFuzzer, ASan and UBSan into build-fuzz/ (or $KR_FUZZ_BUILD_DIR) and runs
# each over a copy of its seed corpus (tests/fuzz/corpus/<name>) for
# KR_FUZZ_SECONDS seconds (default 5). Fails when a harness finds a crash, a
# leak, undefined behaviour or a hang; what it found is kept in
# <build>/fuzz-artifacts. KR_WERROR=ON builds with warnings as errors.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KR_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${KR_FUZZ_SECONDS:-5}"
jobs="${KR_JOBS:-$(nproc)}"
"$root/scripts/setup.sh"
configure=()
if [ -n "${KR_WERROR:-}" ]; then
  configure+=(-DKR_WERROR="$KR_WERROR")
fi
if [ ! -f "$build/build.ninja" ]; then
  # Light optimisation and line tables only: quicker to build, and what a
  # sanitizer report needs. Nothing built here ships: it compiles in CMake's
  # batches.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKR_FUZZ=ON \
    -DCMAKE_UNITY_BUILD=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    "${configure[@]}"
elif [ ${#configure[@]} -gt 0 ]; then
  cmake "$build" "${configure[@]}"
fi
cmake --build "$build" --parallel "$jobs" --target kr_fuzzers

# The harnesses write the files they parse; on a memory file system that
# costs next to nothing, on a disk it is most of their time.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=64}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for source in "$root"/tests/fuzz/fuzz_*.cpp; do
  name="$(basename "$source" .cpp)"
  name="${name#fuzz_}"
  # New inputs go to a scratch copy, never into the source tree.
  corpus="$scratch/$name"
  mkdir -p "$corpus"
  cp -r "$root/tests/fuzz/corpus/$name/." "$corpus/"
  echo "== fuzz_$name for ${seconds}s"
  if ! (cd "$scratch" && "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
          -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "$corpus" 2>"$scratch/$name.log"); then
    tail -n 60 "$scratch/$name.log"
    failed+=("$name")
  else
    grep -E "stat::number_of_executed_units|stat::new_units_added" "$scratch/$name.log" | tr '\n' ' '
    echo
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $artifacts)"
  exit 1
fi
echo "fuzzing found nothing"
