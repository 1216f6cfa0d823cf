#!/usr/bin/env bash
# Checks the C and C++ sources against .clang-format and fails if clang-format would change any.
#   scripts/check-format.sh           every tracked .c, .cpp and .h file (what CI runs)
#   scripts/check-format.sh BASE      only the lines changed since BASE (a branch before it is merged)
# Hand-aligned tables, and the JavaScript inside EM_JS and EM_ASM (which clang-format would take for C++ and
# break), stand between `// clang-format off` and `// clang-format on`.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -eq 0 ]; then
  formatter="$(command -v clang-format || command -v clang-format-14 || true)"
  if [ -z "$formatter" ]; then
    echo "check-format: clang-format is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
  bad=()
  while IFS= read -r -d '' f; do
    "$formatter" --style=file "$f" | cmp -s - "$f" || bad+=("$f")
  done < <(git ls-files -z -- '*.c' '*.cpp' '*.h')
  if [ ${#bad[@]} -gt 0 ]; then
    printf 'check-format: not formatted: %s\n' "${bad[@]}" >&2
    echo "check-format: run: clang-format -i FILE (or scripts/check-format.sh main for the changed lines)" >&2
    exit 1
  fi
  echo "check-format: every source follows .clang-format"
  exit 0
fi

base="$1"
formatter="$(command -v git-clang-format || command -v git-clang-format-14 || true)"
if [ -z "$formatter" ]; then
  echo "check-format: git-clang-format is missing (scripts/install-deps.sh installs clang-format)" >&2
  exit 2
fi
out="$("$formatter" --quiet --diff --extensions c,cpp,h "$(git merge-base "$base" HEAD)" -- . || true)"
if [ -n "$out" ] && [ "$out" != "no modified files to format" ]; then
  printf '%s\n' "$out"
  echo "check-format: the lines above do not follow .clang-format" >&2
  exit 1
fi
echo "check-format: changed lines follow .clang-format"
