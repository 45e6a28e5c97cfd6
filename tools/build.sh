#!/usr/bin/env bash
# Configures and builds one configuration: build.sh native|win32|release [targets...]
#   native   the core and its tests, benchmarks (build/native)
#   win32    the Windows tests (build/win32); the program they drive is the
#            release's, built in build/release
#   release  the Windows program alone, as it ships (build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:?native, win32 or release}; shift
dir="$root/build/$config"
args=(-S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release)
case "$config" in
  native) ;;
  win32)
    args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
           -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tools/wine-run.sh"
           -DPNG_ROOT="$root/.cache/libpng-mingw"
           -DQUENSTREL_PROGRAM_TREE="$root/build/release") ;;
  release)
    args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686-program.cmake"
           -DQUENSTREL_PROGRAM_ONLY=ON -DPNG_ROOT="$root/.cache/libpng-mingw") ;;
  *) echo "build.sh: no configuration \"$config\"" >&2; exit 2 ;;
esac
[ -f "$dir/build.ninja" ] || cmake "${args[@]}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$dir" --target "$@"
else
  cmake --build "$dir"
fi
