# Sourced by the scripts that prepare folders for a test driver:
#   source prepared_folders.sh NAME
# starts Xvfb when there is no display, makes the folder $work, and when the
# script ends runs its before_cleanup (if it defines one), removes $work and
# stops Xvfb. Gives fail (a message prefixed with NAME, then exit 1) and
# windows_path (a Linux path as Wine's Z: drive names it).
script_name=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_run="$root/tools/wine-run.sh"
catalogue_name="汇编指令集.txt"

source "$root/tools/xvfb.sh"   # sets its own trap: ours, below, replaces it
work=$(mktemp -d "/tmp/quenstrel-$script_name.XXXXXX")
cleanup() {
  if declare -F before_cleanup >/dev/null; then before_cleanup; fi
  rm -rf "$work"
  if [ -n "${quenstrel_xvfb_pid:-}" ]; then kill "$quenstrel_xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
fail() {
  echo "$script_name: $*" >&2
  exit 1
}

windows_path() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
