#!/usr/bin/env bash
# Sets up the machine, builds the Windows program as it ships and writes
# dist/Quenstrel-<version>.zip and dist/SHA256SUMS (the zip and the program in
# it). The same commit gives the same bytes in any folder on any machine set
# up this way: tools/check_release.sh proves it with two clones.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

tools/setup.sh
tools/build.sh release Quenstrel
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)
[ -n "$version" ] || { echo "release: no project version in build/release" >&2; exit 1; }

# Every entry of the zip is dated with the commit, not with the hour of the build.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release: uncommitted changes go into this zip, dated with the last commit" >&2
  fi
fi
export SOURCE_DATE_EPOCH

rm -f dist/Quenstrel-*.zip dist/SHA256SUMS
/usr/bin/python3 tools/make_release.py --version "$version" \
  --program build/release/shell/Quenstrel.exe --guide release/使用说明.txt --license LICENSE \
  --out dist
echo "release: dist/Quenstrel-$version.zip ($(stat -c %s "dist/Quenstrel-$version.zip") bytes)," \
  "Quenstrel.exe $(stat -c %s build/release/shell/Quenstrel.exe) bytes"
cat dist/SHA256SUMS
