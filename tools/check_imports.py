#!/usr/bin/env python3
"""Checks that a Windows program starts on Windows XP SP3:

  check_imports.py Quenstrel.exe release/xp_imports.txt

Every function the program imports (as i686-w64-mingw32-objdump -p lists them)
must be on the list, which holds only functions that Windows XP SP3 has. A new
import fails until someone has checked it and added it. The header must name
subsystem version 5.01 (Windows XP) and carry no time stamp.
"""
import re
import subprocess
import sys

OBJDUMP = 'i686-w64-mingw32-objdump'


def imports(dump):
    """The set of "DLL function" texts of the import tables, DLL names in upper case."""
    found = set()
    dll = None
    for line in dump.splitlines():
        named = re.match(r'\s*DLL Name: (\S+)', line)
        if named:
            dll = named.group(1).upper()
            continue
        if not line.strip():
            dll = None
            continue
        # "\t<vma>\t <hint>  <name>", or "<ordinal>" alone for an import by number.
        entry = re.match(r'\t[0-9a-f]+\t\s*(\d+)\s+(\S+)?', line)
        if dll and entry:
            found.add(f'{dll} {entry.group(2) or "ordinal " + entry.group(1)}')
    return found


def allowed(path):
    listed = set()
    for line in open(path, encoding='utf-8'):
        line = line.split('#', 1)[0].strip()
        if line:
            dll, function = line.split()
            listed.add(f'{dll.upper()} {function}')
    return listed


def header_faults(dump):
    fields = dict(re.findall(r'^(\w+(?:/\w+)?)\s+(.+)$', dump, re.MULTILINE))

    def version(kind):
        return (int(fields.get(f'Major{kind}Version', '-1')),
                int(fields.get(f'Minor{kind}Version', '-1')))

    faults = []
    if version('Subsystem') != (5, 1):
        faults.append(f'the subsystem version is {version("Subsystem")}, not Windows XP\'s (5, 1)')
    if version('OSystem') > (5, 1):
        faults.append(f'the system version is {version("OSystem")}, above Windows XP\'s (5, 1)')
    if not fields.get('Time/Date', '').startswith('Thu Jan  1 00:00:00 1970'):
        faults.append(f'the header has a time stamp: {fields.get("Time/Date")}')
    return faults


def main():
    program, listing = sys.argv[1:3]
    dump = subprocess.run([OBJDUMP, '-p', program], check=True, capture_output=True,
                          text=True).stdout
    found = imports(dump)
    if not found:
        sys.exit(f'check_imports: no import table read from {program}')
    listed = allowed(listing)
    new = sorted(found - listed)
    faults = header_faults(dump)
    for name in new:
        print(f'new import, not known to be on Windows XP SP3: {name}')
    for fault in faults:
        print(fault)
    unused = sorted(listed - found)
    if unused:
        print(f'listed but no longer imported (may go from the list): {", ".join(unused)}')
    print(f'{len(found)} imports, {len(new)} new')
    return 1 if new or faults else 0


if __name__ == '__main__':
    sys.exit(main())
