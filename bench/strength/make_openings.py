#!/usr/bin/env python3
"""Writes a reproducible set of quiet, balanced openings for strength matches, one per line as
absolute "x,y" pairs (x's stone first), to standard output.

    make_openings.py SEED [COUNT]

Each opening has 3 to 6 stones, alternately x and o, within three cells of the centre, each
stone within two cells of an earlier one. It is kept only if neither side has three stones in
any row of five cells free of the other side's stones: without a three nobody can make a four,
so neither side has a forced win by fours, and no side starts with a threat to answer. Openings
that are a rotation or reflection of an earlier one are left out. Every opening is played
twice, the colours swapped, so what balance is left over evens out within the pair.
"""
import random
import sys

SIZE = 20
LINES = ((1, 0), (0, 1), (1, 1), (1, -1))


def quiet(stones):
    colour = {cell: i % 2 for i, cell in enumerate(stones)}
    for x in range(SIZE):
        for y in range(SIZE):
            for dx, dy in LINES:
                cells = [(x + k * dx, y + k * dy) for k in range(5)]
                if not all(0 <= cx < SIZE and 0 <= cy < SIZE for cx, cy in cells):
                    continue
                held = [colour[c] for c in cells if c in colour]
                if len(held) >= 3 and len(set(held)) == 1:
                    return False
    return True


def canonical(stones):
    """The smallest of the opening's eight symmetric images (the board's centre is 9.5, 9.5)."""
    images = []
    for swap in (False, True):
        for fx in (False, True):
            for fy in (False, True):
                image = []
                for x, y in stones:
                    if swap:
                        x, y = y, x
                    image.append((SIZE - 1 - x if fx else x, SIZE - 1 - y if fy else y))
                images.append(tuple(sorted(image[0::2])) + tuple(sorted(image[1::2])))
    return min(images)


def opening(rng):
    count = rng.randint(3, 6)
    stones = [(rng.randint(8, 11), rng.randint(8, 11))]
    while len(stones) < count:
        px, py = rng.choice(stones)
        cell = (px + rng.randint(-2, 2), py + rng.randint(-2, 2))
        if cell not in stones and all(7 <= v <= 12 for v in cell):
            stones.append(cell)
    return stones


def main():
    seed = int(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    rng = random.Random(seed)
    seen = set()
    print(f"# {count} openings, seed {seed}: bench/strength/make_openings.py {seed} {count}")
    while count > 0:
        stones = opening(rng)
        key = canonical(stones)
        if key in seen or not quiet(stones):
            continue
        seen.add(key)
        print(" ".join(f"{x},{y}" for x, y in stones))
        count -= 1


if __name__ == "__main__":
    main()
