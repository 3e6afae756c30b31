#!/usr/bin/env bash
# Checks that C++ files are formatted as .clang-format says, with clang-format
# 14 (other versions format some constructs differently), and names the files
# that are not.
#
# With a revision (scripts/check_format.sh origin/main) only the files changed
# since it are checked; without one, or outside a git checkout, every C++ file
# of the tree. The tree is formatted, so the whole check passes exactly when
# the changed files do; a fresh clone with nothing to compare with uses it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
base="${1:-}"
format="${KR_CLANG_FORMAT:-$(command -v clang-format-14 || true)}"
if [ -z "$format" ]; then
  echo "clang-format-14 is missing: run scripts/setup.sh" >&2
  exit 2
fi
cd "$root"
patterns=('*.cpp' '*.h' '*.c' '*.hpp')
list() {
  if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    find src tests sim bench data -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.hpp' \) -print0
  elif [ -n "$base" ]; then
    # Changed since the common ancestor, committed or not; deleted files drop out.
    git diff -z --name-only --diff-filter=d "$(git merge-base "$base" HEAD)" -- "${patterns[@]}"
    git ls-files -z --others --exclude-standard -- "${patterns[@]}"
  else
    git ls-files -z -- "${patterns[@]}"
  fi
}
report="$(list | xargs -0 -r "$format" --style=file --dry-run 2>&1 | grep -e '-Wclang-format-violations' || true)"
if [ -n "$report" ]; then
  bad="$(sed -E 's/:[0-9]+:[0-9]+: .*//' <<<"$report" | sort -u | tr '\n' ' ')"
  echo "not formatted as .clang-format says: $bad"
  echo "fix with: $format -i $bad"
  exit 1
fi
echo "the C++ files are formatted"
