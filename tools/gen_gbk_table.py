#!/usr/bin/env python3
"""Writes resources/gbk_table.bin: the Unicode character of every GBK pair.

The program converts catalogues saved as UTF-8 or UTF-16 into GBK with it.
The cell of the pair (lead, trail), lead 0x81..0xFE and trail 0x40..0xFE, is
the little-endian 16-bit value at 2 * ((lead - 0x81) * 191 + trail - 0x40): the
character's UTF-16 code, or 0 where the pair is no character. The table holds
the GBK characters every code page 936 has; the user-defined areas (private
use characters) and the single byte 0x80 are left out, so a text using them
counts as one GBK cannot spell. The script checks its known figures and
writes nothing if any is off.

Usage: gen_gbk_table.py OUT | gen_gbk_table.py --check FILE
"""
import struct
import sys

import generated_file

FIRST_LEAD, LAST_LEAD = 0x81, 0xFE
FIRST_TRAIL, LAST_TRAIL = 0x40, 0xFE
TRAILS = LAST_TRAIL - FIRST_TRAIL + 1
CHARACTERS = 21791
SIZE = 2 * (LAST_LEAD - FIRST_LEAD + 1) * TRAILS


def build():
    cells = []
    count = 0
    for lead in range(FIRST_LEAD, LAST_LEAD + 1):
        for trail in range(FIRST_TRAIL, LAST_TRAIL + 1):
            code = 0
            try:
                text = bytes([lead, trail]).decode('gbk')
                if len(text) == 1 and 0x80 <= ord(text) <= 0xFFFF:
                    code = ord(text)
            except UnicodeDecodeError:
                pass
            count += code != 0
            cells.append(code)
    data = struct.pack(f'<{len(cells)}H', *cells)
    assert count == CHARACTERS, count
    assert len(data) == SIZE, len(data)
    assert len(set(c for c in cells if c)) == CHARACTERS  # one pair per character
    assert cells[(0xBC - FIRST_LEAD) * TRAILS + 0xC4 - FIRST_TRAIL] == ord('寄')
    return data


def main(argv):
    return generated_file.write_or_check(build(), argv, __doc__)


if __name__ == '__main__':
    sys.exit(main(sys.argv))
