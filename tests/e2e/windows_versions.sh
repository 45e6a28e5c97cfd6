#!/usr/bin/env bash
# Runs the smoke test and the skin tests (where the skin library is looked
# for: beside the program, the system directory) in a Wine prefix of its own
# in the build tree that reports another Windows:
#   windows_versions.sh NAME ARCH VERSION BUILD_DIR e2e_test.exe Quenstrel.exe e2e_probe.exe
# ARCH is win32 or win64 (where the 32-bit program runs under WoW64, and the
# system directory it is given is SysWOW64); VERSION is what winecfg -v
# takes: win10, winxp. The prefix is build/win32/wineprefix-NAME, the smoke
# test's screenshot build/win32/e2e-smoke-NAME.png.
set -euo pipefail
name=$1 arch=$2 version=$3 build=$4 test_exe=$5 program=$6 probe=$7
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
wine_run="$root/tools/wine-run.sh"
source "$root/tools/xvfb.sh"
fail() {
  echo "windows_versions: $name: $*" >&2
  exit 1
}

export WINEPREFIX="$build/wineprefix-$name"
if [ ! -f "$WINEPREFIX/quenstrel-windows" ]; then
  rm -rf "$WINEPREFIX"
  WINEARCH=$arch "$wine_run" winecfg -v "$version" >/dev/null 2>&1 ||
    fail "could not make the prefix"
  wineserver -w
  echo "$arch $version" >"$WINEPREFIX/quenstrel-windows"
fi
grep -qx "#arch=$arch" "$WINEPREFIX/system.reg" || fail "the prefix is not $arch"
reported=$("$wine_run" cmd /c ver 2>/dev/null | tr -d '\r' | grep -o 'Windows.*' || true)
case $version in
  win10) wanted="Windows 10.0" ;;
  winxp) wanted="Windows 5.1" ;;
  *) fail "no reported version known for $version" ;;
esac
[[ $reported == *"$wanted"* ]] || fail "reports \"$reported\", not $wanted"
echo "windows_versions: $name: $arch prefix reporting $reported"

bash "$here/smoke_test.sh" "$program" "$probe" "$build/e2e-smoke-$name.png" ||
  fail "the smoke test failed"
"$wine_run" "$test_exe" --gtest_filter='SkinTest.*' || fail "the skin tests failed"
echo "windows_versions: $name: passed"
