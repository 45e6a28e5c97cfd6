#!/usr/bin/env python3
"""Checks the guide that ships with the program, release/使用说明.txt:

  check_guide.py [ROOT]

It must be UTF-8 with a byte-order mark (so that Notepad on every Windows opens it
right), carry the version placeholder, and quote the program in its own words:
every text in “ ” must be a caption or message the program shows (its message
boxes included), its catalogue
file's name, or words of its built-in catalogue. A caption renamed in the program
without the guide fails here.
"""
import os
import re
import sys


def escaped_gbk_texts(source):
    """The GBK constants spelt as escapes ("\\xC7\\xD7..."), decoded."""
    texts = []
    for literal in re.findall(r'char\s+\w+\[\]\s*=\s*"((?:\\.|[^"\\])*)"', source):
        data = re.sub(rb'\\x([0-9A-Fa-f]{2})|\\(.)',
                      lambda m: bytes([int(m.group(1), 16)]) if m.group(1) else m.group(2),
                      literal.encode('ascii'))
        texts.append(data.decode('gbk'))
    return texts


def program_words(root):
    def read(path):
        return open(os.path.join(root, path), encoding='utf-8').read()

    words = re.findall(r'"([^"]*)"', read('shell/win32/main_window_layout_win.cpp'))
    words += re.findall(r'"([^"]*)"', read('shell/messages.cpp'))
    words += escaped_gbk_texts(read('catalogue/gbk_texts.h'))
    catalogue = open(os.path.join(root, 'resources/builtin_catalogue.txt'), 'rb').read()
    words.append(catalogue.decode('gbk'))
    return '\n'.join(words)


def faults(root):
    data = open(os.path.join(root, 'release/使用说明.txt'), 'rb').read()
    if not data.startswith(b'\xef\xbb\xbf'):
        return ['the guide does not start with a UTF-8 byte-order mark']
    text = data[3:].decode('utf-8')
    found = []
    if '@VERSION@' not in text:
        found.append('the guide does not name its version (@VERSION@)')
    if 'certutil -hashfile Quenstrel.exe SHA256' not in text:
        found.append('the guide does not show how to check the SHA-256')
    words = program_words(root)
    quotes = re.findall(r'“([^”\r\n]*)”', text)
    for quoted in quotes:
        if quoted not in words:
            found.append(f'“{quoted}” is not what the program shows')
    if len(quotes) != text.count('“') or len(quotes) != text.count('”'):
        found.append('a quotation runs over a line end, or is not closed')
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    found = faults(root)
    for fault in found:
        print(f'check_guide: {fault}')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
