#!/usr/bin/env python3
"""Reads a sample file of quintor-match --sample (c-gomoku-cli's formats) and prints its entries.

Usage: read-samples.py FILE [csv|bin|binpack] [--lz4] [--limit N]

Each entry is printed as: the position before the move in pos notation, the move, the result for
the side that made the move (0 loss, 1 draw, 2 win), the board size and the rule code (0
freestyle, 1 standard, 4 renju). An LZ4 file is decoded with the lz4 command.
"""
import argparse
import struct
import subprocess


def pos(cell):
    x, y = cell
    return chr(ord('a') + x) + str(y + 1)


def unpack(v):
    return (v >> 5) & 31, v & 31


def read_csv(data):
    for line in data.decode().splitlines():
        position, move, result = line.split(',')
        yield position, move, int(result), None, None


def read_bin(data):
    at = 0
    while at < len(data):
        w0, w1 = struct.unpack_from('<HH', data, at)
        ply = (w0 >> 2) & 511
        cells = struct.unpack_from('<%dH' % ply, data, at + 4)
        at += 4 + 2 * ply
        yield (''.join(pos(unpack(c)) for c in cells), pos(unpack(w1 >> 3)), w0 & 3,
               w0 >> 11, w1 & 7)


def read_binpack(data):
    at = 0
    while at < len(data):
        h0, h1 = struct.unpack_from('<II', data, at)
        size, rule, result = h0 & 31, (h0 >> 5) & 7, (h0 >> 8) & 15
        init_ply, move_count = (h0 >> 22) & 1023, h1 >> 14
        at += 8
        position = [unpack(c) for c in struct.unpack_from('<%dH' % init_ply, data, at)]
        at += 2 * init_ply
        for i in range(move_count):
            flags_move, _eval = struct.unpack_from('<Hh', data, at)
            at += 4
            move = unpack(flags_move >> 6)
            # The head's result is the side's to move at the first move; it alternates after.
            yield (''.join(pos(c) for c in position), pos(move),
                   result if i % 2 == 0 else 2 - result, size, rule)
            position.append(move)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('file')
    parser.add_argument('format', nargs='?', default='csv', choices=['csv', 'bin', 'binpack'])
    parser.add_argument('--lz4', action='store_true')
    parser.add_argument('--limit', type=int, default=0)
    args = parser.parse_args()
    if args.lz4:
        data = subprocess.run(['lz4', '-dc', args.file], check=True, capture_output=True).stdout
    else:
        with open(args.file, 'rb') as f:
            data = f.read()
    reader = {'csv': read_csv, 'bin': read_bin, 'binpack': read_binpack}[args.format]
    for n, (position, move, result, size, rule) in enumerate(reader(data)):
        if args.limit and n >= args.limit:
            break
        extra = '' if size is None else ' size %d rule %d' % (size, rule)
        print('%s,%s,%d%s' % (position, move, result, extra))


if __name__ == '__main__':
    main()
