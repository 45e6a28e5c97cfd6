#!/usr/bin/env bash
# Runs the program from folders whose names GBK cannot spell ("한국어",
# "Łódź"): first as Wine gives every folder a short 8.3 alias, then with the
# aliases unobtainable, as on a Windows volume with short names turned off.
# For that the folders' parent belongs to another user with mode 0711 (it
# can be passed through, not listed), and the whole Wine session runs
# without root's permission override. Afterwards each folder must hold the
# catalogue under its own name.
#   folder_names.sh e2e_folder_name_test.exe Quenstrel.exe skin_fixture.dll
set -euo pipefail
test_exe=$1 program=$2 skin=$3
source "$(dirname "$0")/prepared_folders.sh" folder_names
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
names=("한국어" "Łódź")
chmod 755 "$work"
before_cleanup() {
  wineserver -k 2>/dev/null || true   # none may outlive the test without its override
  chmod 755 "$work/hidden" 2>/dev/null || true
}
[ "$(id -u)" = 0 ] || fail "hiding the short names needs root"

# folders KIND: the program and the stand-in skin library in each named folder.
folders() {
  local list="" name
  for name in "${names[@]}"; do
    mkdir -p "$work/$1/$name"
    cp "$program" "$work/$1/$name/Quenstrel.exe"
    cp "$skin" "$work/$1/$name/SkinH_EL.dll"
    list+="$(windows_path "$work/$1/$name");"
  done
  printf '%s' "${list%;}"
}

export QUENSTREL_E2E_FOLDERS QUENSTREL_E2E_SHORT_NAMES
QUENSTREL_E2E_FOLDERS=$(folders open) QUENSTREL_E2E_SHORT_NAMES=yes "$wine_run" "$test_exe"

QUENSTREL_E2E_FOLDERS=$(folders hidden)
chown nobody "$work/hidden"
chmod 0711 "$work/hidden"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
QUENSTREL_E2E_SHORT_NAMES=no setpriv --bounding-set=-dac_override,-dac_read_search -- \
  "$wine_run" "$test_exe"
wineserver -k 2>/dev/null || true

for kind in open hidden; do
  for name in "${names[@]}"; do
    [ -f "$work/$kind/$name/$catalogue_name" ] ||
      fail "$kind/$name: no $catalogue_name under its own name"
  done
done
echo "folder_names: every folder holds its catalogue"
