#!/usr/bin/env bash
# Makes the release twice, with tools/release.sh in two clones of the last
# commit in two different folders, and checks that both give the same bytes
# (the zip, the program, SHA256SUMS) and that the zip holds what it must.
# The clones take libpng from this tree's .cache/ rather than build it again;
# everything of the program itself is built in each.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work="$root/build/release-check"
commit=$(git -C "$root" rev-parse HEAD)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "check_release: checks the last commit; uncommitted changes are not in it" >&2
fi

rm -rf "$work"
one="$work/one/Quenstrel"
two="$work/the-second-folder/elsewhere/q"
for clone in "$one" "$two"; do
  git clone -q --no-checkout "$root" "$clone"
  git -C "$clone" checkout -q "$commit"
  mkdir -p "$clone/.cache"
  cp -a "$root/.cache/libpng-mingw" "$clone/.cache/"
  if ! (cd "$clone" && tools/release.sh) >"$clone.log" 2>&1; then
    tail -n 30 "$clone.log" >&2
    echo "check_release: tools/release.sh failed in $clone" >&2
    exit 1
  fi
done

status=0
for file in dist/SHA256SUMS "dist/$(cd "$one" && ls dist | grep '\.zip$')" \
    build/release/shell/Quenstrel.exe; do
  if ! cmp -s "$one/$file" "$two/$file"; then
    echo "check_release: $file differs between the two folders:" >&2
    cmp -l "$one/$file" "$two/$file" 2>&1 | head -n 5 >&2 || true
    status=1
  fi
done
[ $status = 0 ] || exit 1

/usr/bin/python3 - "$one" <<'EOF'
import hashlib, subprocess, sys, time, zipfile
clone = sys.argv[1]
sums = dict(reversed(line.split('  ')) for line in
            open(f'{clone}/dist/SHA256SUMS').read().splitlines())
zip_name = next(name for name in sums if name.endswith('.zip'))
version = zip_name[len('Quenstrel-'):-len('.zip')]
faults = []
if hashlib.sha256(open(f'{clone}/dist/{zip_name}', 'rb').read()).hexdigest() != sums[zip_name]:
    faults.append('the zip does not have the sum SHA256SUMS gives')
archive = zipfile.ZipFile(f'{clone}/dist/{zip_name}')
# Names without the UTF-8 flag are GBK; zipfile reads them as code page 437.
names = [e.filename.encode('cp437').decode('gbk') if not e.flag_bits & 0x800 else e.filename
         for e in archive.infolist()]
if names != ['Quenstrel.exe', '使用说明.txt', 'LICENSE']:
    faults.append(f'the zip holds {names}')
else:
    entries = archive.infolist()
    program = archive.read(entries[0])
    if hashlib.sha256(program).hexdigest() != sums['Quenstrel.exe']:
        faults.append('the program in the zip does not have the sum SHA256SUMS gives')
    if program != open(f'{clone}/build/release/shell/Quenstrel.exe', 'rb').read():
        faults.append('the program in the zip is not the one built')
    guide = archive.read(entries[1])
    if not guide.startswith(b'\xef\xbb\xbf') or f'Quenstrel {version}'.encode() not in guide:
        faults.append('the guide lacks its byte-order mark or the version')
    if b'MIT License' not in archive.read(entries[2]):
        faults.append('LICENSE is not the MIT License')
    commit_time = int(subprocess.run(['git', '-C', clone, 'log', '-1', '--format=%ct'],
                                     capture_output=True, text=True, check=True).stdout)
    dated = time.gmtime(commit_time)[:5]
    for entry in entries:
        if entry.date_time[:5] != dated:
            faults.append(f'{entry.filename} is dated {entry.date_time}, not with the commit')
for fault in faults:
    print(f'check_release: {fault}', file=sys.stderr)
sys.exit(1 if faults else 0)
EOF

echo "check_release: the same bytes from two folders:"
cat "$one/dist/SHA256SUMS"
rm -rf "$work"
