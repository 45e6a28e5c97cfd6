#!/usr/bin/env python3
"""Holds the encodings of the built-in catalogue's floating-point table against
the GNU assembler.

Usage: check_encodings.py [CATALOGUE]
Default: resources/builtin_catalogue.txt.

Every row is assembled (32-bit code, Intel syntax) and its bytes compared with
the row's encoding after "机器码", read by its own notation: "D9" is a byte;
"C1iii" is a byte whose top five bits are the hexadecimal digit and the bit
after it and whose low three bits are i of ST(i); "mm010mmm" is a ModR/M byte
with 010 as its middle bits and the addressing mode's mod and r/m bits, followed
by the mode's SIB and displacement bytes. A form with ST(i) is assembled for
i = 0 to 7, a memory form in several addressing modes. Prints one line per
disagreement and exits with 1 if there is any.

The assembler is the one of the mingw-w64 cross tools: the build needs them
anyway, and unlike the host's own "as --32" they assemble i386 code on any host.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from builtin_catalogue_facts import FLOAT_DESCRIPTION_COLUMN, FLOAT_TABLE, MACHINE_CODE

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOLS = 'i686-w64-mingw32-'

# The table's memory operands as GNU as spells them.
MEMORY = {'mem': '', 'word ptr mem': 'word ptr ', 'dword ptr mem': 'dword ptr ',
          'qword ptr mem': 'qword ptr ', 'real4 ptr mem': 'dword ptr ',
          'real8 ptr mem': 'qword ptr ', 'real10 ptr mem': 'tbyte ptr ',
          'tbyte ptr mem': 'tbyte ptr '}
# (address, mod, r/m, the bytes after the ModR/M byte)
ADDRESSES = [
    ('[eax]', 0b00, 0b000, b''),
    ('[ebx+0x12]', 0b01, 0b011, b'\x12'),
    ('[esi+0x12345678]', 0b10, 0b110, b'\x78\x56\x34\x12'),
    ('[0x12345678]', 0b00, 0b101, b'\x78\x56\x34\x12'),
    ('[esp]', 0b00, 0b100, b'\x24'),
    ('[ebp+ecx*4+0x7f]', 0b01, 0b100, b'\x8d\x7f'),
]
# GNU as puts a wait prefix (9B) before fsetpm; the table lists the form without.
SPELLING = {'FSETPM': 'fnsetpm'}
TWO_OPERANDS = b'ST(0),ST(i)'  # the FCMOVcc rows begin their description with it


def Row(line):
    """(mnemonic, operand, encoding tokens) of a table row, or a complaint."""
    mnemonic = line.split(b' ')[0].decode('ascii')
    operand = line[len(mnemonic):FLOAT_DESCRIPTION_COLUMN].strip().decode('ascii')
    description = line[FLOAT_DESCRIPTION_COLUMN:]
    if not operand and description.startswith(TWO_OPERANDS):
        operand = TWO_OPERANDS.decode('ascii')
    at = line.find(MACHINE_CODE.encode('gbk'))
    if at < 0:
        return 'no "%s"' % MACHINE_CODE
    tokens = line[at + len(MACHINE_CODE.encode('gbk')):].split()
    return mnemonic, operand, [t.decode('ascii') for t in tokens]


def Forms(mnemonic, operand):
    """Each form to assemble: (source text, i of ST(i) or None, address or None)."""
    name = SPELLING.get(mnemonic, mnemonic.lower())
    if operand == 'ST(i)':
        return [(f'{name} st({i})', i, None) for i in range(8)]
    if operand == TWO_OPERANDS.decode('ascii'):
        return [(f'{name} st(0), st({i})', i, None) for i in range(8)]
    if operand in MEMORY:
        return [(f'{name} {MEMORY[operand]}{a[0]}', None, a) for a in ADDRESSES]
    if operand in ('', 'ax'):
        return [(f'{name} {operand}'.strip(), None, None)]
    return None


def Expected(tokens, i, address):
    """The bytes the notation gives for one form, or a complaint."""
    out = bytearray()
    for token in tokens:
        if re.fullmatch(r'[0-9A-F]{2}', token):
            out.append(int(token, 16))
        elif re.fullmatch(r'[0-9A-F][01]iii', token):
            if i is None:
                return f'"{token}" in a form without ST(i)'
            out.append(int(token[0], 16) << 4 | int(token[1]) << 3 | i)
        elif re.fullmatch(r'mm[01]{3}mmm', token):
            if address is None:
                return f'"{token}" in a form without a memory operand'
            _, mod, rm, rest = address
            out.append(mod << 6 | int(token[2:5], 2) << 3 | rm)
            out += rest
        else:
            return f'"{token}" is not a byte, a register pattern or a ModR/M pattern'
    if i is not None and not any(t.endswith('iii') for t in tokens):
        return 'ST(i) form without "iii" in its encoding'
    if address is not None and not any(t.startswith('mm') for t in tokens):
        return 'memory form without a ModR/M pattern in its encoding'
    return bytes(out)


def Assemble(sources, folder):
    """The bytes GNU as gives for each source line, in order."""
    program = ['.intel_syntax noprefix'] + [f'f{k}: {s}' for k, s in enumerate(sources)] + ['end:']
    path = os.path.join(folder, 'table')
    with open(path + '.s', 'w', encoding='ascii') as f:
        f.write('\n'.join(program) + '\n')
    subprocess.run([TOOLS + 'as', path + '.s', '-o', path + '.o'], check=True)
    subprocess.run([TOOLS + 'objcopy', '-O', 'binary', '-j', '.text', path + '.o', path + '.bin'],
                   check=True)
    symbols = subprocess.run([TOOLS + 'nm', path + '.o'], check=True, capture_output=True,
                             text=True).stdout
    at = {name: int(value, 16) for value, _, name in (l.split() for l in symbols.splitlines())}
    code = open(path + '.bin', 'rb').read()
    ends = [at[f'f{k}'] for k in range(len(sources))] + [at['end']]
    return [code[ends[k]:ends[k + 1]] for k in range(len(sources))]


def Hex(data):
    return ' '.join('%02X' % b for b in data)


def Check(lines):
    problems, cases = [], []  # cases: (line number, source, expected bytes)
    for n in FLOAT_TABLE:
        row = Row(lines[n - 1]) if n <= len(lines) else 'missing'
        if isinstance(row, str):
            problems.append(f'line {n}: {row}')
            continue
        mnemonic, operand, tokens = row
        forms = Forms(mnemonic, operand)
        if forms is None:
            problems.append(f'line {n} {mnemonic}: operand "{operand}" has no assembler form')
            continue
        for source, i, address in forms:
            expected = Expected(tokens, i, address)
            if isinstance(expected, str):
                problems.append(f'line {n} {mnemonic} {operand}: {expected}')
                break
            cases.append((n, source, expected))
    with tempfile.TemporaryDirectory() as folder:
        got = Assemble([source for _, source, _ in cases], folder)
    for (n, source, expected), actual in zip(cases, got):
        if expected != actual:
            problems.append(f'line {n}: "{source}" is {Hex(actual)}, the table says {Hex(expected)}')
    return problems, len(cases)


def Main(argv):
    path = argv[1] if len(argv) > 1 else os.path.join(ROOT, 'resources', 'builtin_catalogue.txt')
    for tool in ('as', 'objcopy', 'nm'):
        if not shutil.which(TOOLS + tool):
            print(f'check_encodings: {TOOLS + tool} is missing (tools/setup.sh installs it)')
            return 1
    lines = open(path, 'rb').read().split(b'\r\n')
    problems, count = Check(lines)
    for problem in problems:
        print('FAIL  ' + problem)
    print(f'{count} forms of {len(FLOAT_TABLE)} rows assembled, {len(problems)} disagreements')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(Main(sys.argv))
