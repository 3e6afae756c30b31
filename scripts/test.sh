#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#
# --sanitize (or KR_SANITIZE=1) builds into build-asan/ (or $KR_ASAN_BUILD_DIR)
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs the same tests
# there; any report fails the run. Only reports from third-party libraries are
# suppressed, in scripts/sanitizers/.
#
# Both builds keep line tables only as debug information (-g1): enough for a
# failure's stack trace, and much less to write and link; the plain build is
# optimised as the program is (-O2).
#
# Every build here treats compiler warnings as errors, as CI does. The plain
# run first checks the formatting: of the files changed since $KR_FORMAT_BASE
# when that is set, else of every C++ file. Its build compiles every file on
# its own, each header too, and ends with the tree check
# (scripts/check_tree.py). The sanitizer build, which nothing ships from,
# compiles in CMake's batches (CMAKE_UNITY_BUILD): a fault seen only there is
# mended in the source it comes from.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

sanitize=0
case "${KR_SANITIZE:-0}" in
  "" | 0 | OFF | off | no) ;;
  *) sanitize=1 ;;
esac
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    *)
      echo "usage: $0 [--sanitize]" >&2
      exit 2
      ;;
  esac
done

"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
run=()

if [ "$sanitize" -eq 1 ]; then
  build="${KR_ASAN_BUILD_DIR:-$root/build-asan}"
  supp="$root/scripts/sanitizers"
  # Set before the build too: it runs our own packing tool.
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
  # This compiler's address sanitizer cannot lay out its shadow memory when
  # the kernel randomises mappings with more than 28 bits; run without
  # randomisation there.
  if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ] &&
    setarch "$(uname -m)" -R true 2>/dev/null; then
    run=(setarch "$(uname -m)" -R)
  fi
  KR_BUILD_DIR="$build" "${run[@]}" "$root/scripts/build.sh" -DKR_SANITIZE=ON -DKR_WERROR=ON -DCMAKE_UNITY_BUILD=ON
else
  "$root/scripts/check_format.sh" ${KR_FORMAT_BASE:+"$KR_FORMAT_BASE"}
  build="${KR_BUILD_DIR:-$root/build}"
  KR_BUILD_DIR="$build" "$root/scripts/build.sh" -DKR_WERROR=ON -DKR_TREE_CHECK=ON
fi

cd "$build"
# Most of a test program's time is spent waiting: for the simulator, a
# second program, a timer, the X server. Three at a time a core keep the
# cores busy.
"${run[@]}" ctest --output-on-failure --parallel "${KR_TEST_JOBS:-$(($(nproc) * 3))}" --timeout 600

# Short fuzzing runs belong to the sanitizer run: scripts/fuzz.sh, when it
# exists, builds and runs them with the same sanitizer options.
if [ "$sanitize" -eq 1 ] && [ -f "$root/scripts/fuzz.sh" ]; then
  KR_WERROR=ON "${run[@]}" bash "$root/scripts/fuzz.sh"
fi
