#!/usr/bin/env bash
# Runs the link tests on run directories whose catalogue is a symbolic link
# to a file in another folder (a shared folder, say), one link relative and
# one absolute, then checks from Linux that each link is still the same link:
#   editing_links.sh e2e_editing_link_test.exe Quenstrel.exe CATALOGUE
set -euo pipefail
test_exe=$1 program=$2 catalogue=$3
source "$(dirname "$0")/prepared_folders.sh" editing_links
name=$catalogue_name

# linked KIND LINK-TEXT: a run folder with the program and a link, and the
# shared folder with the file it names.
linked() {
  mkdir -p "$work/$1/run" "$work/$1/shared"
  cp "$program" "$work/$1/run/Quenstrel.exe"
  cp "$catalogue" "$work/$1/shared/$name"
  ln -s "$2" "$work/$1/run/$name"
}
linked relative "../shared/$name"
linked absolute "$work/absolute/shared/$name"

export QUENSTREL_E2E_LINKED_RELATIVE=$(windows_path "$work/relative")
export QUENSTREL_E2E_LINKED_ABSOLUTE=$(windows_path "$work/absolute")
"$wine_run" "$test_exe"

for kind in relative absolute; do
  link="$work/$kind/run/$name"
  [ -L "$link" ] || fail "$kind: the catalogue is no longer a symbolic link"
  expected="../shared/$name"
  [ $kind = absolute ] && expected="$work/absolute/shared/$name"
  [ "$(readlink "$link")" = "$expected" ] || fail "$kind: the link now names $(readlink "$link")"
done
echo "editing_links: both links stayed links"
