#!/usr/bin/env python3
"""Reference figures for tests/match/PairStatsTest.cpp, computed apart from the C++ code.

Pentanomial counts are [LL, LD, WL+DD, WD, WW] of ENGINE1. The score and variance are exact
fractions; Elo, its 95 % interval, nElo, LOS, draw ratio and pairs ratio follow fastchess's
pentanomial output; the LLR is fishtest's LLR_logistic (regularised counts, the maximum-likelihood
distribution with a given mean from the secular equation, here solved by regula falsi). Run it
and paste its rows into the table of the test when the table changes:

    python3 tests/match/pair_stats_reference.py
"""

import math
from fractions import Fraction

Z95 = 1.959963984540054
CASES = [
    [0, 0, 0, 0, 0],     # no pair
    [0, 0, 0, 0, 5],     # every pair won
    [4, 0, 0, 0, 0],     # every pair lost
    [0, 0, 7, 0, 0],     # every pair even (a deterministic engine against itself)
    [0, 0, 0, 1, 0],     # one pair
    [3, 12, 40, 15, 5],  # an ordinary match
    [1, 2, 3, 10, 20],   # a clear winner
    [0, 3, 0, 0, 2],     # no even pair, no lost pair
]
SPRTS = [(0.0, 5.0), (0.0, 100.0), (-10.0, 10.0)]


def elo(score):
    if score <= 0:
        return -math.inf
    if score >= 1:
        return math.inf
    return -400 * math.log10(1 / score - 1)


def figures(counts):
    n = sum(counts)
    if n == 0:
        return None
    values = [Fraction(i, 4) for i in range(5)]
    s = sum(Fraction(c) * v for c, v in zip(counts, values)) / n
    var = sum(Fraction(c) * (v - s) ** 2 for c, v in zip(counts, values)) / n
    s, var = float(s), float(var)
    out = {'score': s, 'variance': var, 'elo': elo(s)}
    if var > 0:
        dev = math.sqrt(var / n)
        lo, hi = elo(s - Z95 * dev), elo(s + Z95 * dev)
        out.update(low=lo, high=hi, margin=(hi - lo) / 2 if math.isfinite(lo + hi) else math.inf)
        nelo = lambda x: (x - 0.5) / math.sqrt(2 * var) * 800 / math.log(10)
        out.update(nelo=nelo(s), nelo_margin=(nelo(s + Z95 * dev) - nelo(s - Z95 * dev)) / 2)
        out['los'] = 0.5 * math.erfc(-(s - 0.5) / math.sqrt(2 * var / n))
    out['draw_ratio'] = counts[2] / n
    won, lost = counts[3] + counts[4], counts[0] + counts[1]
    out['pairs_ratio'] = (won / lost) if lost else (math.inf if won else None)
    return out


def mle(pdf, s):
    """The distribution with mean s of greatest likelihood for the observed pdf."""
    d = [(i / 4 - s, p) for i, p in enumerate(pdf)]
    f = lambda t: sum(p * a / (1 + t * a) for a, p in d)
    lo, hi = -1 / (1 - s) + 1e-12, 1 / s - 1e-12
    flo, fhi = f(lo), f(hi)
    for _ in range(10000):  # regula falsi with the Illinois step
        t = hi - fhi * (hi - lo) / (fhi - flo)
        ft = f(t)
        if abs(ft) < 1e-15 or hi - lo < 1e-15:
            break
        if (ft > 0) == (flo > 0):
            lo, flo = t, ft
            fhi /= 2
        else:
            hi, fhi = t, ft
            flo /= 2
    q = [p / (1 + t * a) for a, p in d]
    assert abs(sum(q) - 1) < 1e-9 and abs(sum(qi * i / 4 for i, qi in enumerate(q)) - s) < 1e-9
    return q


def llr(counts, elo0, elo1):
    if sum(counts) == 0:
        return 0.0
    reg = [c if c else 1e-3 for c in counts]
    n = sum(reg)
    pdf = [c / n for c in reg]
    score = lambda e: 1 / (1 + 10 ** (-e / 400))
    q0, q1 = mle(pdf, score(elo0)), mle(pdf, score(elo1))
    return n * sum(p * (math.log(b) - math.log(a)) for p, a, b in zip(pdf, q0, q1))


def cpp(value):
    if value is None:
        return 'kNone'
    if math.isinf(value):
        return 'kInf' if value > 0 else '-kInf'
    return '%.10g' % value


def main():
    keys = ['score', 'variance', 'elo', 'low', 'high', 'margin', 'nelo', 'nelo_margin', 'los',
            'draw_ratio', 'pairs_ratio']
    for counts in CASES:
        f = figures(counts) or {}
        row = [cpp(f.get(k)) for k in keys]
        row += [cpp(llr(counts, e0, e1)) for e0, e1 in SPRTS]
        print('    {{%s}, {%s}},' % (', '.join(map(str, counts)), ', '.join(row)))


if __name__ == '__main__':
    main()
