#!/usr/bin/env bash
# Runs the screen-scale tests at 96, 120, 144 and 192 DPI, each in a Wine
# prefix of its own in the build tree whose LogPixels is that DPI (Wine does
# not stretch a program, so the program sees the scale as it is), and keeps
# a screenshot of the window at each as a PNG:
#   screen_scales.sh e2e_screen_scale_test.exe BUILD_DIR
# The prefixes draw their windows' frames themselves (Wine's X11 driver not
# "managed"), so that the screenshots show the caption bar as well.
set -euo pipefail
test_exe=$1 build=$2
source "$(dirname "$0")/prepared_folders.sh" screen_scales

for dpi in 96 120 144 192; do
  export WINEPREFIX="$build/wineprefix-dpi$dpi"
  if [ ! -f "$WINEPREFIX/quenstrel-dpi" ]; then
    rm -rf "$WINEPREFIX"
    "$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
      >/dev/null 2>&1 || fail "$dpi DPI: could not set the prefix's scale"
    "$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
      fail "$dpi DPI: could not set the prefix's frames"
    wineserver -w   # the registry is read again by the next server
    echo "$dpi" >"$WINEPREFIX/quenstrel-dpi"
  fi
  shot="$build/e2e-dpi-$dpi"
  rm -f "$shot.bmp" "$shot.png"
  echo "== $dpi DPI"
  QUENSTREL_E2E_DPI=$dpi QUENSTREL_E2E_SHOT=$(windows_path "$shot.bmp") "$wine_run" "$test_exe" ||
    fail "$dpi DPI: failed"
  convert "$shot.bmp" "$shot.png" && rm -f "$shot.bmp"
  echo "screen_scales: screenshot at $dpi DPI in $shot.png"
done
