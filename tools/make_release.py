#!/usr/bin/env python3
"""Writes the release zip and its sums:

  make_release.py --version V --program Quenstrel.exe --guide 使用说明.txt --license LICENSE --out DIR

DIR/Quenstrel-V.zip holds Quenstrel.exe, 使用说明.txt and LICENSE, in that order and
nothing else; DIR/SHA256SUMS has the sums of the zip and of the program in it.

The same inputs give the same bytes: every entry is dated SOURCE_DATE_EPOCH (the
commit's time, in UTC) and carries fixed attributes, whoever builds it. The guide's
"@VERSION@" becomes the version; the two texts get CR LF line ends, which Notepad on
Windows XP needs. The guide's name is stored in GBK, which the built-in unzipping of a
Chinese Windows reads on every version from XP on, with its UTF-8 form in an Info-ZIP
Unicode Path field for other tools. Python's zipfile would store it in UTF-8 alone,
so the zip is written here field by field.
"""
import argparse
import hashlib
import os
import struct
import sys
import time
import zlib

GUIDE_NAME = '使用说明.txt'
BOM = b'\xef\xbb\xbf'


def crlf(data):
    return data.replace(b'\r\n', b'\n').replace(b'\n', b'\r\n')


def dos_date_time(epoch):
    t = time.gmtime(max(epoch, 315532800))  # a zip cannot date before 1980
    return ((t.tm_year - 1980) << 9 | t.tm_mon << 5 | t.tm_mday,
            t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec // 2)


def deflate(data):
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    return compressor.compress(data) + compressor.flush()


def unicode_path_field(stored_name, name):
    # Info-ZIP Unicode Path (0x7075): version 1, CRC-32 of the stored name, UTF-8 name.
    body = struct.pack('<BI', 1, zlib.crc32(stored_name)) + name.encode('utf-8')
    return struct.pack('<HH', 0x7075, len(body)) + body


def write_zip(path, entries, epoch):
    """entries: (name, bytes) in the order they go in."""
    date, tim = dos_date_time(epoch)
    out = bytearray()
    central = bytearray()
    for name, data in entries:
        stored_name = name.encode('gbk')
        extra = b'' if stored_name.isascii() else unicode_path_field(stored_name, name)
        packed = deflate(data)
        crc = zlib.crc32(data)
        offset = len(out)
        # Version 2.0, no flags, deflate.
        out += struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, 0, 8, tim, date, crc, len(packed),
                           len(data), len(stored_name), len(extra))
        out += stored_name + extra + packed
        # Made by MS-DOS 2.0; attributes: an archive file, not read-only.
        central += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, 20, 20, 0, 8, tim, date, crc,
                               len(packed), len(data), len(stored_name), len(extra), 0, 0, 0,
                               0x20, offset)
        central += stored_name + extra
    end = struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                      len(out), 0)
    with open(path, 'wb') as f:
        f.write(bytes(out + central + end))


def guide_text(path, version):
    data = open(path, 'rb').read()
    if not data.startswith(BOM):
        sys.exit(f'make_release: {path} must start with a UTF-8 byte-order mark')
    if b'@VERSION@' not in data:
        sys.exit(f'make_release: {path} names no @VERSION@')
    data = data.replace(b'@VERSION@', version.encode('ascii'))
    data.decode('utf-8')  # fails on anything but UTF-8
    return crlf(data)


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--version', required=True)
    parser.add_argument('--program', required=True)
    parser.add_argument('--guide', required=True)
    parser.add_argument('--license', required=True)
    parser.add_argument('--out', required=True)
    args = parser.parse_args()
    epoch = os.environ.get('SOURCE_DATE_EPOCH')
    if not epoch:
        sys.exit('make_release: SOURCE_DATE_EPOCH (the commit time) is not set')

    program = open(args.program, 'rb').read()
    entries = [
        ('Quenstrel.exe', program),
        (GUIDE_NAME, guide_text(args.guide, args.version)),
        ('LICENSE', crlf(open(args.license, 'rb').read())),
    ]
    os.makedirs(args.out, exist_ok=True)
    zip_name = f'Quenstrel-{args.version}.zip'
    zip_path = os.path.join(args.out, zip_name)
    write_zip(zip_path, entries, int(epoch))
    with open(os.path.join(args.out, 'SHA256SUMS'), 'w', newline='\n') as f:
        f.write(f'{sha256(open(zip_path, "rb").read())}  {zip_name}\n')
        f.write(f'{sha256(program)}  Quenstrel.exe\n')


if __name__ == '__main__':
    main()
