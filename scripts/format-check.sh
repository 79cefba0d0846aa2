#!/usr/bin/env bash
# Checks that the C++ lines changed since the branch left main (or since the given
# revision) follow .clang-format; prints the changes clang-format would make and fails
# if there are any. Files nobody touched are left as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v git-clang-format >/dev/null || ! git rev-parse --git-dir >/dev/null 2>&1; then
  echo "Format check skipped (needs git and clang-format)."
  exit 0
fi
base=${1:-}
if [ -z "$base" ]; then
  if git rev-parse --verify -q main >/dev/null; then
    base=$(git merge-base HEAD main)
  else
    base=HEAD
  fi
fi
# Untracked files are not part of the change yet; staged and unstaged edits are.
diff=$(git clang-format --diff --extensions cpp,h,hpp,cc "$base" -- 2>&1 || true)
case "$diff" in
  "" | *"no modified files to format"* | *"did not modify any files"*)
    echo "Format check clean."
    ;;
  *)
    echo "$diff" | head -80
    echo "Lines changed since $base do not follow .clang-format;"
    echo "run: git clang-format $base"
    exit 1
    ;;
esac
