#!/usr/bin/env python3
"""Checks the forms of the program's icon images:

  check_icon.py FILE...

FILE is an .ico file or a Windows program, whose first icon group is read from its resources.
There must be exactly five images: 16, 24, 32 and 48 pixels square as uncompressed 32-bit
bitmaps (what Windows XP can show) and 256 pixels as an 8-bit RGBA PNG (Vista and later),
none of them wholly transparent. Prints a table of the images; fails on any other form.
"""
import struct
import sys
import zlib

BITMAPS = (16, 24, 32, 48)
PNG_SIZE = 256
PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'
RT_ICON, RT_GROUP_ICON = 3, 14


def ico_images(data):
    """(directory width, directory bit count, image bytes) of each image of an .ico file."""
    reserved, kind, count = struct.unpack_from('<HHH', data, 0)
    if reserved != 0 or kind != 1:
        raise ValueError('not an icon file')
    images = []
    for i in range(count):
        width, _, _, _, _, bits, size, offset = struct.unpack_from('<BBBBHHII', data, 6 + 16 * i)
        images.append((width, bits, data[offset:offset + size]))
    return images


class Program:
    """The resources of a PE file, by type and ID."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from('<I', data, 0x3C)[0]
        if data[pe:pe + 4] != b'PE\0\0':
            raise ValueError('not a Windows program')
        sections, optional_size = struct.unpack_from('<H12xH', data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from('<H', data, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.root = struct.unpack_from('<I', data, directories + 2 * 8)[0]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from('<8xIIII', data, table + 40 * i)
            self.sections.append((address, max(size, raw_size), raw))
        if not self.root:
            raise ValueError('the program has no resources')

    def at(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError(f'address {rva:#x} is in no section')

    def entries(self, directory):
        """(ID, offset from the resource root, is a directory) of a resource directory."""
        base = self.at(self.root)
        named, numbered = struct.unpack_from('<12xHH', self.data, base + directory)
        for i in range(named + numbered):
            name, target = struct.unpack_from('<II', self.data, base + directory + 16 + 8 * i)
            yield name, target & 0x7FFFFFFF, bool(target & 0x80000000)

    def resource(self, kind, wanted=None):
        """The bytes of the first resource of a type, or of the one with ID `wanted`."""
        for type_id, names, _ in self.entries(0):
            if type_id != kind:
                continue
            for name, languages, _ in self.entries(names):
                if wanted is not None and name != wanted:
                    continue
                for _, leaf, _ in self.entries(languages):
                    rva, size = struct.unpack_from('<II', self.data, self.at(self.root) + leaf)
                    start = self.at(rva)
                    return self.data[start:start + size]
        raise ValueError(f'no resource of type {kind}' + (f' and ID {wanted}' if wanted else ''))

    def icon_images(self):
        group = self.resource(RT_GROUP_ICON)
        count = struct.unpack_from('<H', group, 4)[0]
        images = []
        for i in range(count):
            width, _, _, _, _, bits, _, image_id = struct.unpack_from('<BBBBHHIH', group, 6 + 14 * i)
            images.append((width, bits, self.resource(RT_ICON, image_id)))
        return images


def png_form(image):
    if image[12:16] != b'IHDR':
        return None, 'no IHDR chunk'
    width, height, depth, colour = struct.unpack_from('>IIBB', image, 16)
    if width != height:
        return None, f'a PNG of {width} x {height}'
    if (depth, colour) != (8, 6):
        return width, f'a PNG of bit depth {depth} and colour type {colour}, not 8-bit RGBA'
    if zlib.crc32(image[12:29]) != struct.unpack_from('>I', image, 29)[0]:
        return width, 'a PNG whose header is damaged'
    return width, None


def bitmap_form(image):
    if len(image) < 40:
        return None, 'too short for a bitmap'
    header, width, height, planes, bits, compression = struct.unpack_from('<IiiHHI', image, 0)
    if header != 40:
        return None, f'a bitmap header of {header} bytes'
    if height != 2 * width:
        return width, f'a bitmap {height} high, not twice its width'
    if (planes, bits, compression) != (1, 32, 0):
        return width, f'{planes} planes, {bits} bits, compression {compression}: not 32-bit RGB'
    colours = width * width * 4
    mask = (width + 31) // 32 * 4 * width
    if len(image) != 40 + colours + mask:
        return width, f'{len(image)} bytes, not {40 + colours + mask} (colours and mask)'
    if not any(image[40 + 3:40 + colours:4]):
        return width, 'wholly transparent'
    return width, None


def check(images):
    faults, rows, seen = [], [], {}
    for listed, listed_bits, image in images:
        png = image.startswith(PNG_SIGNATURE)
        size, fault = png_form(image) if png else bitmap_form(image)
        form = 'PNG' if png else 'bitmap'
        rows.append(f'  {size if size else "?":>4}  {form:<6}  {len(image):>6} bytes')
        if fault:
            faults.append(f'{size or "an"} pixel image: {fault}')
            continue
        if (listed or 256) != size or listed_bits != 32:
            faults.append(f'{size} pixel image listed as {listed or 256} pixels, {listed_bits} bits')
        seen.setdefault(size, []).append(form)
    wanted = {size: ['bitmap'] for size in BITMAPS}
    wanted[PNG_SIZE] = ['PNG']
    for size, forms in sorted(wanted.items()):
        if seen.get(size) != forms:
            faults.append(f'{size} pixels: {", ".join(seen.get(size, [])) or "missing"}, '
                          f'wanted one {forms[0]}')
    for size in sorted(set(seen) - set(wanted)):
        faults.append(f'{size} pixels: not wanted')
    return rows, faults


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    failed = False
    for path in sys.argv[1:]:
        data = open(path, 'rb').read()
        try:
            images = Program(data).icon_images() if data[:2] == b'MZ' else ico_images(data)
        except (ValueError, struct.error) as error:
            print(f'{path}: {error}', file=sys.stderr)
            failed = True
            continue
        rows, faults = check(images)
        print(f'{path}:')
        print('\n'.join(rows))
        for fault in faults:
            print(f'{path}: {fault}', file=sys.stderr)
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
