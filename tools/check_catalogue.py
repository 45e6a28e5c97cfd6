#!/usr/bin/env python3
"""Checks that the built-in catalogue keeps every property the program relies on.

Usage: check_catalogue.py [CATALOGUE [INITIALS_TABLE]]
Defaults: resources/builtin_catalogue.txt and resources/initials_table.bin.
Prints one line per property ("ok" or "FAIL" with the lines concerned) and
exits with 1 when any property fails.
"""
import os
import re
import sys

import builtin_catalogue_facts as facts
from builtin_catalogue_facts import (
    BLOCKS, CHINESE_COUNT, FLOAT_TABLE, FULL_STOPS, LINE_COUNT, LONGEST_LINE, MNEMONICS, PROSE,
    SIZE)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

EMPTY_LINES = set(facts.EMPTY_DESCRIPTIONS)
TELLING_ROWS = facts.QUOTED_ROWS
PUNCTUATION = facts.PUNCTUATION.encode('ascii')
ASCII_ALLOWED = set(b'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ' + PUNCTUATION)
SYMBOLS = {s.encode('gbk'): PROSE for s in facts.PROSE_SYMBOLS}  # symbol -> lines allowed
# symbol -> the lines it stands in, exactly
PLACED_SYMBOLS = {s.encode('gbk'): set(lines) for s, lines in facts.PLACED_SYMBOLS.items()}
MACHINE_CODE = facts.MACHINE_CODE.encode('gbk')
OPERANDS = {o.encode('ascii') for o in facts.OPERANDS}
ENCODING = re.compile(rb'[0-9A-F]{2}( ([0-9A-F]{2}|[0-9A-F][01]iii|mm[01]{3}mmm))*')


def Gbk(text):
    return text.encode('gbk')


def Chars(line):
    """Splits a line into characters: one byte, or a lead byte with its trail."""
    i, out = 0, []
    while i < len(line):
        step = 2 if line[i] >= 0x80 else 1
        out.append(line[i:i + step])
        i += step
    return out


def IsValidPair(pair):
    return (len(pair) == 2 and 0x81 <= pair[0] <= 0xFE
            and 0x40 <= pair[1] <= 0xFE and pair[1] != 0x7F)


def IsChinese(pair):
    try:
        ch = pair.decode('gbk')
    except UnicodeDecodeError:
        return False
    return '\u3400' <= ch <= '\u4dbf' or '\u4e00' <= ch <= '\u9fff'


def Field(text, number):
    """Field 1 is the first word; any other number joins every non-space byte
    after the first word ends at a space (the program's field rule)."""
    out, ends = bytearray(), 0
    for i, b in enumerate(text):
        if b == 0x20:
            continue
        out.append(b)
        if i + 1 < len(text) and text[i + 1] == 0x20:
            ends += 1
            if ends == 1:
                if number == 1:
                    return bytes(out)
                out = bytearray()
    return bytes(out)


def Fold(text, table):
    out, i = bytearray(), 0
    while i < len(text):
        b = text[i]
        if b < 0x80 or i + 1 == len(text):
            out.append(b)
            i += 1
            continue
        cell = table[b * 1000 + text[i + 1]]
        out += text[i:i + 2] if cell == 0x20 else bytes([cell])
        i += 2
    return bytes(out)


def LineList(numbers):
    numbers = sorted(set(numbers))
    shown = ', '.join(str(n) for n in numbers[:40])
    return 'line ' + shown if len(numbers) == 1 else 'lines ' + shown + (' ...' if len(numbers) > 40 else '')


def ColumnOf(number):
    for first, last, column in BLOCKS:
        if first <= number <= last:
            return column
    return None


def CheckSize(data, lines):
    return [] if len(data) == SIZE else [f'{len(data)} bytes, expected {SIZE}']


def CheckLineEnds(data, lines):
    problems = []
    if not data.endswith(b'\r\n'):
        problems.append('the text does not end in CR LF')
    if len(lines) != LINE_COUNT:
        problems.append(f'{len(lines)} lines, expected {LINE_COUNT}')
    bad = [n for n, l in Numbered(lines) if any(c < 0x20 or c == 0x7F for c in l)]
    if bad:
        problems.append('TAB, NUL, lone CR or LF or another control byte in ' + LineList(bad))
    bad = [n for n, l in Numbered(lines) if any(c[0] >= 0x80 and not IsValidPair(c) for c in Chars(l))]
    if bad:
        problems.append('bytes that are not GBK in ' + LineList(bad))
    return problems


def Numbered(lines):
    return list(enumerate(lines, 1))


def CheckMnemonics(data, lines):
    problems = []
    got = [Field(l, 1).decode('ascii', 'replace') for l in lines]
    wrong = [n for n, (a, b) in enumerate(zip(got, MNEMONICS), 1) if a != b]
    if wrong or len(got) != len(MNEMONICS):
        problems.append('mnemonic not the expected one in ' + LineList(wrong or [len(got)]))
    bad = [n for n, m in enumerate(got, 1) if not re.fullmatch(r'[A-Z12/]+', m)]
    if bad:
        problems.append('mnemonic has a byte other than A-Z, 1, 2, / in ' + LineList(bad))
    repeated = {m for m in got if got.count(m) > 1}
    summary = (len(set(got)), len(repeated), sum(got.count(m) for m in repeated))
    expected = (facts.DISTINCT_MNEMONICS, facts.REPEATED_MNEMONICS, facts.RECORDS_OF_REPEATED)
    if summary != expected:
        problems.append('%d distinct mnemonics, %d repeated in %d records; ' % summary +
                        'expected %d, %d, %d' % expected)
    if got.count('WAIT') != 3:
        problems.append(f'WAIT stands in {got.count("WAIT")} records, expected 3')
    return problems


def CheckLayout(data, lines):
    problems = {'begins with a space': [], 'description not at its column': [],
                'not one to eighteen spaces after the mnemonic': [],
                'not exactly two trailing spaces': []}
    for n, line in Numbered(lines):
        if line.startswith(b' '):
            problems['begins with a space'].append(n)
            continue
        if not line.endswith(b'  ') or line.endswith(b'   '):
            problems['not exactly two trailing spaces'].append(n)
        mnemonic = Field(line, 1)
        rest = line[len(mnemonic):-2]
        gap = len(rest) - len(rest.lstrip(b' '))
        if rest and gap not in facts.GAP:
            problems['not one to eighteen spaces after the mnemonic'].append(n)
        column = ColumnOf(n)
        if n in FLOAT_TABLE or not rest or column is None:
            continue
        if len(mnemonic) + gap != column:
            problems['description not at its column'].append(n)
    return [f'{what}: {LineList(ns)}' for what, ns in problems.items() if ns]


def CheckTellingRows(data, lines):
    bad = []
    for n, column, text, field in TELLING_ROWS:
        if n > len(lines):
            bad.append(n)
            continue
        line = lines[n - 1]
        expected = Gbk(text)
        head_ok = line[:column].rstrip(b' ') == Gbk(MNEMONICS[n - 1]) and (not text or line[column - 1] == 0x20)
        if not head_ok or line[column:-2] != expected or not line.endswith(b'  ') or \
                Field(line, 2) != Gbk(text if field is None else field):
            bad.append(n)
    return ['not as quoted: ' + LineList(bad)] if bad else []


def CheckEmptyDescriptions(data, lines):
    empty = {n for n, l in Numbered(lines) if Field(l, 2) == b''}
    problems = []
    if empty != EMPTY_LINES:
        problems.append('empty description field in ' + LineList(empty) +
                        '; expected ' + LineList(EMPTY_LINES))
    bad = [n for n in EMPTY_LINES if n <= len(lines) and lines[n - 1] != Field(lines[n - 1], 1) + b'  ']
    if bad:
        problems.append('not mnemonic and two spaces: ' + LineList(bad))
    return problems


def CheckLengths(data, lines):
    if not lines:
        return ['no lines']
    problems = []
    sizes = [len(l) for l in lines]
    if min(sizes) != facts.SHORTEST_LINE_SIZE:
        problems.append(f'shortest line {min(sizes)} bytes, expected {facts.SHORTEST_LINE_SIZE}')
    short = [n for n, l in Numbered(lines)
             if len(l) == min(sizes) and l != Field(l, 1) + b'  ']
    if short:
        problems.append('shortest lines that are not a mnemonic and two spaces: ' + LineList(short))
    longest = [n for n, s in enumerate(sizes, 1) if s == max(sizes)]
    if max(sizes) != facts.LONGEST_LINE_SIZE or longest != [LONGEST_LINE]:
        problems.append(f'longest line {max(sizes)} bytes in {LineList(longest)}; '
                        f'expected {facts.LONGEST_LINE_SIZE} bytes in line {LONGEST_LINE} alone')
    return problems


def CheckCharacters(data, lines):
    problems = {}
    def Note(what, n):
        problems.setdefault(what, []).append(n)
    seen = {symbol: set() for symbol in list(PLACED_SYMBOLS) + list(SYMBOLS)}
    marks = set()
    for n, line in Numbered(lines):
        mnemonic = Field(line, 1)
        for c in Chars(line[len(mnemonic):]):
            if len(c) == 1 and c[0] in PUNCTUATION:
                marks.add(c[0])
            if c in seen:
                seen[c].add(n)
            if c in SYMBOLS and n not in SYMBOLS[c]:
                Note(c.decode('gbk') + ' outside lines 201-223', n)
            elif len(c) == 2 and c not in seen and not IsChinese(c):
                Note('a double-byte character that is neither Chinese nor a listed symbol', n)
            elif len(c) == 1 and c[0] not in ASCII_ALLOWED:
                Note('an ASCII byte outside the allowed set', n)
            if n in PROSE and c in (b',', b'.'):
                Note('half-width comma or full stop in the prose lines', n)
    out = [f'{what}: {LineList(ns)}' for what, ns in problems.items()]
    missing = bytes(b for b in PUNCTUATION if b not in marks)
    if missing:
        out.append('ASCII marks of the repertoire that no description uses: ' +
                   ' '.join(missing.decode('ascii')))
    for symbol, placed in PLACED_SYMBOLS.items():
        if seen[symbol] != placed:
            out.append('%s stands in %s; expected exactly %s' % (
                symbol.decode('gbk'), LineList(seen[symbol]) if seen[symbol] else 'no line',
                LineList(placed)))
    unused = [symbol.decode('gbk') for symbol in SYMBOLS if not seen[symbol]]
    if unused:
        out.append('no prose line uses ' + ' '.join(unused))
    return out


def CountChinese(lines):
    listed = {s for s in list(SYMBOLS) + list(PLACED_SYMBOLS) if len(s) == 2}
    return sum(1 for l in lines for c in Chars(l) if len(c) == 2 and c not in listed)


def CheckChineseCount(data, lines):
    count = CountChinese(lines)
    hanzi = sum(1 for l in lines for c in Chars(l) if len(c) == 2 and IsChinese(c))
    problems = []
    if count != CHINESE_COUNT:
        problems.append(f'{count} double-byte characters besides the four symbols, expected {CHINESE_COUNT}')
    if hanzi != count:
        problems.append(f'only {hanzi} of them are Chinese characters')
    return problems


def CheckFullStops(data, lines):
    first, last = facts.FULL_STOP_LINES[0], facts.FULL_STOP_LINES[-1]
    ending = [n for n, l in Numbered(lines) if n in facts.FULL_STOP_LINES and
              l.rstrip(b' ').endswith(b'.')]
    problems = []
    if len(ending) != FULL_STOPS:
        problems.append(f'{len(ending)} of lines {first}-{last} end in ".", expected {FULL_STOPS}')
    late = [n for n in ending if n in facts.SHORT_WORDING]
    if late:
        problems.append('the short second wording ends in ".": ' + LineList(late))
    return problems


def CheckFloatTable(data, lines):
    problems = {}
    def Note(what, n):
        problems.setdefault(what, []).append(n)
    column = facts.FLOAT_DESCRIPTION_COLUMN
    codes = facts.MACHINE_CODE_COLUMNS
    for n in FLOAT_TABLE:
        if n > len(lines):
            break
        line = lines[n - 1]
        mnemonic = Field(line, 1)
        head = line[len(mnemonic):column]
        operand = head.strip(b' ')
        if operand:
            start = len(mnemonic) + head.index(operand)
            end = start + len(operand)
            if operand not in OPERANDS:
                Note('operand not ST(i), ax or a memory operand', n)
            elif operand.endswith(b'mem') and end != facts.MEMORY_OPERAND_END:
                Note(f'memory operand does not end at column {facts.MEMORY_OPERAND_END}', n)
            elif end > facts.OPERAND_END_LIMIT:
                Note(f'operand runs up to column {column}', n)
        if len(line) <= column or line[column] == 0x20 or line[column - 1] != 0x20:
            Note(f'description proper not at column {column}', n)
        at = line.find(MACHINE_CODE)
        if at < 0 or line.count(MACHINE_CODE) != 1:
            Note(f'"{facts.MACHINE_CODE}" missing or repeated', n)
            continue
        if at not in codes or line[at - 1] != 0x20 or not line[column:at].strip(b' '):
            Note(f'"{facts.MACHINE_CODE}" not after a description, '
                 f'between columns {codes[0]} and {codes[-1]}', n)
        end = at + len(MACHINE_CODE)
        if line[end:end + 2] != b'  ' or not ENCODING.fullmatch(line[end + 2:-2]):
            Note(f'"{facts.MACHINE_CODE}" not followed by two spaces and the encoding', n)
    return [f'{what}: {LineList(ns)}' for what, ns in problems.items()]


def CheckLoadOrder(data, lines):
    order = sorted(range(len(lines)), key=lambda i: lines[i])
    names = [Field(lines[i], 1).decode('ascii', 'replace') for i in order]
    problems = []
    if names[:9] != 'AAA AAD AAM AAS ADC AND ASSUME BSWAP CALL'.split() or \
            names[-8:] != 'TEST WAIT WAIT WAIT XADD XCHG XLAT XOR'.split():
        problems.append('sorted catalogue does not begin AAA ... CALL and end TEST ... XOR')
    waits = [i + 1 for i in order if Field(lines[i], 1) == b'WAIT']
    if waits != [137, 103, 130]:
        problems.append(f'WAIT records sort as lines {waits}, expected [137, 103, 130]')
    return problems


# (query, field, mnemonics of the hits in catalogue order)
SEARCH_FACTS = [
    ('jcq', 2, 'ASSUME BSWAP LAHF OUT SAHF XCHG'),
    ('JCQ', 2, ''),
    ('bAX', 2, 'CWD CWDE PUSHA'),
    ('MOVS', 1, 'MOVS MOVSX'),
    ('XCHG', 1, 'CMPXCHG XCHG'),
    ('FSTP', 1, 'FSTP FSTP FSTP'),
    ('FSUBP', 1, 'FSUBP'),
]
FIELD_FACTS = [
    ('MOVS', '串传送.(MOVSB传送字节.MOVSW传送字.MOVSD传送双字.)'),
    ('MOVSX', '先符号扩展,再传送.'),
]


def CheckSearchFacts(data, lines, table):
    if table is None or len(table) != 256000:
        return ['no 256000-byte initials table to fold with']
    problems = []
    if Fold(Gbk('寄存器'), table) != b'jcq':
        problems.append('the initials table does not fold 寄存器 to jcq')
    order = sorted(range(len(lines)), key=lambda i: lines[i])
    for query, number, expected in SEARCH_FACTS:
        hits = [i for i in order if Gbk(query) in Field(Fold(lines[i], table), number)]
        names = ' '.join(Field(lines[i], 1).decode('ascii', 'replace') for i in hits)
        if names != expected:
            problems.append(f'"{query}" in field {number} hits {names or "nothing"} '
                            f'({LineList([i + 1 for i in hits])}); expected {expected or "nothing"}')
    for mnemonic, field in FIELD_FACTS:
        records = [l for l in lines if Field(l, 1) == Gbk(mnemonic)]
        if [Field(l, 2) for l in records] != [Gbk(field)]:
            problems.append(f'{mnemonic} description field is not "{field}"')
    return problems


CHECKS = [
    ('size', CheckSize), ('line ends and control bytes', CheckLineEnds),
    ('mnemonics and their order', CheckMnemonics), ('block columns and spaces', CheckLayout),
    ('quoted rows', CheckTellingRows), ('empty descriptions', CheckEmptyDescriptions),
    ('shortest and longest line', CheckLengths), ('characters and their places', CheckCharacters),
    ('Chinese character count', CheckChineseCount), ('final full stops', CheckFullStops),
    ('floating-point table', CheckFloatTable), ('sorted order', CheckLoadOrder),
]


def Main(argv):
    path = argv[1] if len(argv) > 1 else os.path.join(ROOT, 'resources', 'builtin_catalogue.txt')
    table_path = argv[2] if len(argv) > 2 else os.path.join(ROOT, 'resources', 'initials_table.bin')
    data = open(path, 'rb').read()
    lines = data.split(b'\r\n')
    if lines and lines[-1] == b'':
        lines.pop()
    table = open(table_path, 'rb').read() if os.path.exists(table_path) else None
    results = [(name, check(data, lines)) for name, check in CHECKS]
    results.append(('search facts', CheckSearchFacts(data, lines, table)))
    failed = 0
    for name, problems in results:
        if not problems:
            print(f'ok    {name}')
        for problem in problems:
            print(f'FAIL  {name}: {problem}')
        failed += bool(problems)
    print(f'{len(results) - failed} of {len(results)} properties hold')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(Main(sys.argv))
