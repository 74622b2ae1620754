#!/usr/bin/env python3
"""Plays a strength match with quintor-match from a file of openings (make_openings.py) and
summarises it over colour-swapped pairs.

    run_match.py [-j J] [--build DIR] OPENINGS OUTDIR ENGINE1 ENGINE2

Every opening is played as a pair, ENGINE1 as x in the first game and as o in the second, by
one run of `quintor-match -n 2`. Both engines stand behind copies of opening-wrapper, which
play the opening's stones and then hand over to the real engine, so the engines play every move
after the opening and the runner checks every stone. Each pair's games go to
OUTDIR/pair-NNN.jsonl (a pair already there is not played again); the summary gives ENGINE1's
score, the pentanomial counts over pairs, the Elo difference with its 95 % interval from the
pentanomial variance, the engine failures, and each engine's time per move (the opening's
stones left out): the wall time quintor-match records and the processor time the wrapper
measures. -j plays J pairs at once.
"""
import argparse
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def wrap(engine, slot, outdir, wrapper):
    folder = os.path.join(outdir, "wrappers", slot)
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, os.path.basename(engine))
    shutil.copy(wrapper, path)
    with open(path + ".engine", "w") as f:
        f.write(os.path.abspath(engine) + "\n")
    return path


def play_pair(args, index, opening, engines):
    out = os.path.join(args.outdir, f"pair-{index:03d}.jsonl")
    if os.path.exists(out) and sum(1 for _ in open(out)) == 2:
        return out
    part = out + ".part"
    if os.path.exists(part):
        os.remove(part)
    # A private temporary directory: the exchange directories of this match and no others.
    tmp = os.path.join(args.outdir, "tmp", f"{index:03d}")
    os.makedirs(tmp, exist_ok=True)
    cpu = out[:-len(".jsonl")] + ".cpu"
    if os.path.exists(cpu):
        os.remove(cpu)
    env = dict(os.environ, QUINTOR_OPENING=opening, TMPDIR=tmp, QUINTOR_CPU_LOG=cpu)
    subprocess.run([os.path.join(args.build, "cli", "quintor-match"), "-n", "2", "-q",
                    "--settle-ms", "0", "--json", part, *engines],
                   env=env, check=True, stdout=subprocess.DEVNULL)
    os.rename(part, out)
    shutil.rmtree(tmp, ignore_errors=True)
    return out


def elo(score):
    if score <= 0:
        return -math.inf
    if score >= 1:
        return math.inf
    return -400 * math.log10(1 / score - 1)


def summarise(games, openings, name1, name2, cpu):
    pairs = []
    wins = losses = draws = 0
    failures = {name1: 0, name2: 0}
    times = {name1: [], name2: []}
    for index in range(0, len(games), 2):
        points = 0.0
        for game in games[index:index + 2]:
            first = game["x"] == name1
            result = game["result"]
            mine = 1.0 if result == ("1-0" if first else "0-1") else 0.0 if result in ("1-0", "0-1") else 0.5
            points += mine
            wins += mine == 1.0
            losses += mine == 0.0
            draws += mine == 0.5
            if game["end"] not in ("five", "full_board"):
                loser = game["o"] if result == "1-0" else game["x"]
                failures[loser] += 1
            skip = len(openings[index // 2].split())
            for i, ms in enumerate(game["move_ms"]):
                if i >= skip:
                    times[game["x"] if i % 2 == 0 else game["o"]].append(ms)
        pairs.append(points)
    n = len(pairs)
    penta = [sum(1 for p in pairs if p == k / 2) for k in range(5)]
    mean = sum(pairs) / (2 * n)
    var = sum((p / 2 - mean) ** 2 for p in pairs) / n
    se = math.sqrt(var / n)
    low, high = max(mean - 1.96 * se, 1e-9), min(mean + 1.96 * se, 1 - 1e-9)
    print(f"Games: {2 * n} ({n} pairs)")
    print(f"Score of {name1} vs {name2}: {wins} - {losses} - {draws}  [{mean:.3f}]")
    print("Pentanomial (LL, LD, WL+DD, WD, WW): " + ", ".join(map(str, penta)))
    print(f"Elo difference: {elo(mean):+.0f}, 95 % interval {elo(low):+.0f} .. {elo(high):+.0f}")
    print(f"Failures: {name1} {failures[name1]}, {name2} {failures[name2]}")
    for name in (name1, name2):
        t = times[name]
        if t:
            print(f"Time per move of {name}: median {statistics.median(t):.0f} ms, "
                  f"max {max(t)} ms over {len(t)} moves (wall, as quintor-match records it)")
        c = cpu.get(name, [])
        if c:
            print(f"Processor time per move of {name}: median {statistics.median(c):.0f} ms, "
                  f"max {max(c)} ms over {len(c)} moves")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("-j", type=int, default=1)
    parser.add_argument("--build", default="build")
    parser.add_argument("openings")
    parser.add_argument("outdir")
    parser.add_argument("engine1")
    parser.add_argument("engine2")
    args = parser.parse_args()
    openings = [line.strip() for line in open(args.openings)
                if line.strip() and not line.startswith("#")]
    os.makedirs(args.outdir, exist_ok=True)
    wrapper = os.path.join(args.build, "bench", "strength", "opening-wrapper")
    engines = [wrap(args.engine1, "1", args.outdir, wrapper),
               wrap(args.engine2, "2", args.outdir, wrapper)]
    with ThreadPoolExecutor(max_workers=args.j) as pool:
        files = list(pool.map(lambda item: play_pair(args, item[0] + 1, item[1], engines),
                              enumerate(openings)))
    games = [json.loads(line) for path in files for line in open(path)]
    cpu = {}
    for path in files:
        log = path[:-len(".jsonl")] + ".cpu"
        for line in open(log) if os.path.exists(log) else []:
            name, ms = line.split()
            cpu.setdefault(name, []).append(int(ms))
    summarise(games, openings, os.path.basename(args.engine1), os.path.basename(args.engine2),
              cpu)


if __name__ == "__main__":
    sys.exit(main())
