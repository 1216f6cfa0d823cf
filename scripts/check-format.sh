#!/usr/bin/env bash
# Checks that the C++ lines changed since BASE (default: main) follow .clang-format; prints the fixes
# clang-format would make and fails if there are any. Only changed lines are checked: hand-aligned tables
# written before the format file keep their layout until someone edits them.
#   scripts/check-format.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
base="${1:-main}"
formatter="$(command -v git-clang-format || command -v git-clang-format-14 || true)"
if [ -z "$formatter" ]; then
  echo "check-format: git-clang-format is missing (scripts/install-deps.sh installs clang-format)" >&2
  exit 2
fi
out="$("$formatter" --quiet --diff --extensions cpp,h "$(git merge-base "$base" HEAD)" -- . || true)"
if [ -n "$out" ] && [ "$out" != "no modified files to format" ]; then
  printf '%s\n' "$out"
  echo "check-format: the lines above do not follow .clang-format" >&2
  exit 1
fi
echo "check-format: changed lines follow .clang-format"
