#!/usr/bin/env bash
# Fails when a C or C++ source differs from the root .clang-format, naming the
# places; `clang-format -i FILE` puts a file right.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
else
  mapfile -t files < <(find . \( -path ./build -o -path ./.cache -o -path ./dist \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
fi
clang-format --dry-run --Werror "${files[@]}"
echo "check_format: ${#files[@]} files as .clang-format has them"
