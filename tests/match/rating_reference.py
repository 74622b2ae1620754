#!/usr/bin/env python3
"""Reference values for RatingFitTest, computed apart from the C++ fit.

The Bradley-Terry model on the Elo scale with a draw as half a point, fitted by Hunter's MM
iteration (D. R. Hunter, "MM algorithms for generalized Bradley-Terry models", Ann. Statist. 32,
2004, eq. 3) instead of Newton's method; the standard errors come from the Fisher information
with the last engine's rating held at 0 (an ordinary inverse), moved to the mean-zero ratings by
the centring projection. Run it to print the tables the test holds:

    python3 tests/match/rating_reference.py
"""
import math

# points[i][j]: points engine i scored against j; games[i][j]: their games. C and D never met.
POINTS = [[0, 4.5, 3, 2.5], [1.5, 0, 3.5, 1.5], [1, 2.5, 0, 0], [1.5, 2.5, 0, 0]]
GAMES = [[0, 6, 4, 4], [6, 0, 6, 4], [4, 6, 0, 0], [4, 4, 0, 0]]


def mm_fit(points, games):
    n = len(points)
    gamma = [1.0] * n
    for _ in range(100000):
        new = []
        for i in range(n):
            wins = sum(points[i])
            denom = sum(games[i][j] / (gamma[i] + gamma[j]) for j in range(n) if games[i][j])
            new.append(wins / denom)
        scale = math.exp(sum(math.log(g) for g in new) / n)
        new = [g / scale for g in new]
        done = max(abs(a - b) for a, b in zip(new, gamma)) < 1e-15
        gamma = new
        if done:
            break
    return [math.log(g) for g in gamma]  # natural log-odds, mean 0


def invert(a):
    n = len(a)
    m = [row[:] + [1.0 if i == j else 0.0 for j in range(n)] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        d = m[c][c]
        m[c] = [v / d for v in m[c]]
        for r in range(n):
            if r != c:
                f = m[r][c]
                m[r] = [v - f * w for v, w in zip(m[r], m[c])]
    return [row[n:] for row in m]


def standard_errors(beta, games):
    n = len(beta)
    info = [[0.0] * n for _ in range(n)]
    for i in range(n):
        for j in range(n):
            if i != j and games[i][j]:
                p = 1 / (1 + math.exp(beta[j] - beta[i]))
                w = games[i][j] * p * (1 - p)
                info[i][i] += w
                info[i][j] -= w
    reduced = invert([row[:-1] for row in info[:-1]])
    cov = [[reduced[i][j] if i < n - 1 and j < n - 1 else 0.0 for j in range(n)] for i in range(n)]
    proj = [[(1.0 if i == j else 0.0) - 1.0 / n for j in range(n)] for i in range(n)]
    pc = [[sum(proj[i][k] * cov[k][j] for k in range(n)) for j in range(n)] for i in range(n)]
    centred = [[sum(pc[i][k] * proj[j][k] for k in range(n)) for j in range(n)] for i in range(n)]
    return [math.sqrt(centred[i][i]) for i in range(n)]


# A lopsided field without a finite maximum: A beat everyone, B beat C and D, C beat D; fitted
# with a prior of one virtual draw added to every pairing that met (half a point each way).
LOPSIDED_POINTS = [[0, 2, 2, 2], [0, 0, 2, 2], [0, 0, 0, 2], [0, 0, 0, 0]]
LOPSIDED_GAMES = [[0, 2, 2, 2], [2, 0, 2, 2], [2, 2, 0, 2], [2, 2, 2, 0]]
PRIOR_DRAWS = 1


def with_prior(points, games, draws):
    n = len(points)
    met = [[i != j and games[i][j] > 0 for j in range(n)] for i in range(n)]
    return ([[points[i][j] + (draws / 2 if met[i][j] else 0) for j in range(n)] for i in range(n)],
            [[games[i][j] + (draws if met[i][j] else 0) for j in range(n)] for i in range(n)])


def table(points, games):
    unit = 400 / math.log(10)
    beta = mm_fit(points, games)
    se = standard_errors(beta, games)
    z = 1.959963984540054
    for b, s in zip(beta, se):
        elo = b * unit
        print(f"{{{elo:.6f}, {elo - z * s * unit:.6f}, {elo + z * s * unit:.6f}}},")


def main():
    table(POINTS, GAMES)
    print("with a prior:")
    table(*with_prior(LOPSIDED_POINTS, LOPSIDED_GAMES, PRIOR_DRAWS))


main()
