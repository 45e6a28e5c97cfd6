#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix kept per build tree and the
# locale that makes Chinese file names and fonts work.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# winedbg off: a crash ends the process and fails its test instead of
# waiting for a debugger no one answers.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
# A new prefix is 32-bit, as the tests expect, unless WINEARCH says win64:
# with the 64-bit Wine installed it would otherwise be a 64-bit one.
if [ ! -d "$WINEPREFIX" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  WINEARCH=${WINEARCH:-win32} wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
exec wine "$@"
