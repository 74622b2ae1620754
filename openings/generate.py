#!/usr/bin/env python3
"""Generates a set of balanced five-in-a-row openings for quintor-match in the offset format.

Candidates are random positions of 3 to 6 stones (X first, alternating) within 3 cells of the
centre, each stone within 2 cells of an earlier one. A candidate is kept when
  - it is quiet: no five-cell window of a line holds three stones of one side and none of the
    other, so neither side can make a four with its next stone;
  - it is new: no rotation, reflection or shift of it was kept before;
  - the engine finds no quick win in it: the engine playing both sides from the opening does not
    reach five within --quick-plies moves (a win that fast means one side had a forced win by
    the engine's own judgement).
The set is balanced by the engine's self-play from each opening: as many openings that X went on
to win as openings that O went on to win (draws count for either side).

The engine is any executable that keeps the exchange contract (plocha.dat, tah.dat); by default
the sample engine of the build. The same seed and engine give the same set, so the set can be
made again after the sample engine changes:

    python3 openings/generate.py --engine build/engines/sample-engine > openings/default.txt
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile

SIZE = 20
CENTRE = 10  # offset moves are counted from (10, 10)
RADIUS = 3   # stones lie within this many cells of the centre
DIRECTIONS = ((1, 0), (0, 1), (1, 1), (1, -1))


def windows(board):
    """Every five-cell window of a line on the board, as lists of cells."""
    for y in range(SIZE):
        for x in range(SIZE):
            for dx, dy in DIRECTIONS:
                ex, ey = x + 4 * dx, y + 4 * dy
                if 0 <= ex < SIZE and 0 <= ey < SIZE:
                    yield [board[y + i * dy][x + i * dx] for i in range(5)]


def five(board):
    return any(w[0] != '-' and w.count(w[0]) == 5 for w in windows(board))


def quiet(board):
    for w in windows(board):
        for side, other in (('x', 'o'), ('o', 'x')):
            if w.count(side) >= 3 and w.count(other) == 0:
                return False
    return True


def canonical(moves):
    """The same key for every rotation, reflection and shift of a position."""
    keys = []
    for t in range(8):
        cells = []
        for i, (x, y) in enumerate(moves):
            u, v = (x, y) if t < 4 else (y, x)
            for _ in range(t % 4):
                u, v = -v, u
            cells.append((u, v, i % 2))
        mu = min(c[0] for c in cells)
        mv = min(c[1] for c in cells)
        keys.append(tuple(sorted((u - mu, v - mv, s) for u, v, s in cells)))
    return min(keys)


def candidate(rng):
    count = rng.randint(3, 6)
    moves = [(CENTRE + rng.randint(-1, 1), CENTRE + rng.randint(-1, 1))]
    while len(moves) < count:
        x, y = rng.choice(moves)
        x, y = x + rng.randint(-2, 2), y + rng.randint(-2, 2)
        if abs(x - CENTRE) <= RADIUS and abs(y - CENTRE) <= RADIUS and (x, y) not in moves:
            moves.append((x, y))
    return moves


def board_of(moves):
    board = [['-'] * SIZE for _ in range(SIZE)]
    for i, (x, y) in enumerate(moves):
        board[y][x] = 'x' if i % 2 == 0 else 'o'
    return board


def engine_move(engine, workdir, board, mark):
    with open(os.path.join(workdir, 'plocha.dat'), 'w', newline='') as f:
        f.write(''.join(''.join(row) + '\r\n' for row in board))
    with open(os.path.join(workdir, 'tah.dat'), 'w', newline='') as f:
        f.write(mark)
    subprocess.run([engine], cwd=workdir, timeout=30, check=False,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    with open(os.path.join(workdir, 'tah.dat')) as f:
        x, y = (int(v) for v in f.read().split(',')[:2])
    if not (0 <= x < SIZE and 0 <= y < SIZE) or board[y][x] != '-':
        raise RuntimeError('the engine answered an illegal move %d,%d' % (x, y))
    return x, y


def self_play(engine, workdir, moves):
    """Plays the engine against itself from the opening: (plies after it, 'x', 'o' or None)."""
    board = board_of(moves)
    for ply in range(len(moves), SIZE * SIZE):
        mark = 'x' if ply % 2 == 0 else 'o'
        x, y = engine_move(engine, workdir, board, mark)
        board[y][x] = mark
        if five(board):
            return ply + 1 - len(moves), mark
    return SIZE * SIZE - len(moves), None


def offset_line(moves):
    return ', '.join('%d,%d' % (x - CENTRE, y - CENTRE) for x, y in moves)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--engine', default='build/engines/sample-engine')
    parser.add_argument('--count', type=int, default=120, help='openings to write (even)')
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--quick-plies', type=int, default=16)
    args = parser.parse_args()
    engine = os.path.abspath(args.engine)
    rng = random.Random(args.seed)
    wanted = {'x': args.count // 2, 'o': args.count - args.count // 2}
    kept, seen, tried, quick = [], set(), 0, 0
    with tempfile.TemporaryDirectory() as workdir:
        while wanted['x'] + wanted['o'] > 0:
            tried += 1
            if tried > 200 * args.count:
                sys.exit('generate.py: too few openings pass the filters')
            moves = candidate(rng)
            board = board_of(moves)
            key = canonical(moves)
            if key in seen or five(board) or not quiet(board):
                continue
            seen.add(key)
            plies, winner = self_play(engine, workdir, moves)
            if plies < args.quick_plies:
                quick += 1
                continue
            side = winner if winner is not None else max(wanted, key=wanted.get)
            if wanted[side] == 0:
                continue
            wanted[side] -= 1
            kept.append((moves, side, plies))
    x_wins = sum(1 for _, side, _ in kept if side == 'x')
    print('# Openings for quintor-match, offset format (dx,dy from the centre 10,10; X first).')
    print('# Made by openings/generate.py --engine %s --count %d --seed %d --quick-plies %d'
          % (os.path.basename(args.engine), args.count, args.seed, args.quick_plies))
    print('# from %d random candidates: quiet (no side has three in a five-cell window), distinct'
          % tried)
    print('# under rotation, reflection and shift, no five within %d moves of the engine playing'
          % args.quick_plies)
    print('# both sides (%d refused for that), and balanced: in that self-play X won from %d of'
          % (quick, x_wins))
    print('# them and O from %d (or drew).' % (len(kept) - x_wins))
    for moves, _, _ in kept:
        print(offset_line(moves))


if __name__ == '__main__':
    main()
