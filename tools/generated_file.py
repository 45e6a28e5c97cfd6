"""What the generators of committed data files share: GENERATOR OUT writes
the file, GENERATOR --check FILE tells whether FILE is what it would write."""
import sys


def write_or_check(data, argv, usage):
    if len(argv) == 3 and argv[1] == '--check':
        with open(argv[2], 'rb') as f:
            same = f.read() == data
        if not same:
            print(f'{argv[2]} differs from what {argv[0]} writes', file=sys.stderr)
        return 0 if same else 1
    if len(argv) != 2:
        print(usage, file=sys.stderr)
        return 2
    with open(argv[1], 'wb') as f:
        f.write(data)
    return 0
