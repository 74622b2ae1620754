#!/usr/bin/env python3
"""What --sample costs in a real match, and that the runner's memory stays flat.

Usage: match_bench.py BUILD [GAMES] [CONCURRENCY] [FORMAT...]   (default 100000 games, -j 8, and
       csv, bin, binpack, each plain and with lz4; a format "bin+lz4" is bin with lz4)

Plays GAMES games of two line/test-first engines (deterministic, a game of some 85 moves in a few
milliseconds) from the default openings, once without --sample and once for each format, and
prints for each run its wall time and quintor-match's own CPU time per game, the CPU time per
game above the run without samples (what sampling costs), the sample file's bytes per game, and
quintor-match's peak resident memory in a run of 1000 games and in one of GAMES (both read from
/proc while it runs: Linux only). The runs write into a temporary directory.
"""
import os
import sys
import tempfile
import time


def watch(pid):
    """quintor-match's own CPU seconds and peak resident KiB so far (from /proc)."""
    try:
        with open(f'/proc/{pid}/stat') as f:
            fields = f.read().rsplit(')', 1)[1].split()
        with open(f'/proc/{pid}/status') as f:
            peak = next(int(line.split()[1]) for line in f if line.startswith('VmHWM:'))
    except (OSError, StopIteration):
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK'), peak


def run(match, args, games):
    """Plays `games` games; gives (wall s, own cpu s, peak KiB) of quintor-match, its CPU time and
    peak as last seen, some 20 ms before its end."""
    argv = [match, '--quiet', '--settle-ms', '0', '-n', str(games)] + args
    start = time.monotonic()
    seen = (0.0, 0)
    with open(os.devnull, 'wb') as null:
        pid = os.posix_spawn(match, argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 1)])
        while True:
            now = watch(pid)
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                break
            seen = now or seen
            time.sleep(0.02)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f'{" ".join(argv)} failed: {status}')
    return wall, seen[0], seen[1]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else 'build'
    games = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    jobs = sys.argv[3] if len(sys.argv) > 3 else '8'
    formats = sys.argv[4:] or ['csv', 'csv+lz4', 'bin', 'bin+lz4', 'binpack', 'binpack+lz4']
    match = os.path.join(build, 'cli', 'quintor-match')
    engine = 'line:' + os.path.join(build, 'engines', 'line', 'test-first')
    common = ['-j', jobs, '--openings', 'default', engine, engine]
    print(f'{games} games of line/test-first against itself, -j {jobs}')
    print(f'{"run":14}{"wall us/game":>14}{"cpu us/game":>13}{"sampling":>10}'
          f'{"bytes/game":>12}{"peak KiB":>10}{"at 1000":>9}')
    with tempfile.TemporaryDirectory(prefix='quintor-samples-') as tmp:
        base = None
        for name in ['none'] + formats:
            extra = []
            path = os.path.join(tmp, 's')
            if name != 'none':
                fmt, _, lz4 = name.partition('+')
                extra = ['--sample', 'file=' + path, 'format=' + fmt] + ([lz4] if lz4 else [])
            early = []
            for count in (1000, games):
                for leftover in (path, path + '.games'):
                    if os.path.exists(leftover):
                        os.remove(leftover)
                early.append(run(match, extra + common, count))
            wall, cpu, peak = early[-1]
            per = cpu / games * 1e6
            base = per if base is None else base
            size = os.path.getsize(path) / games if name != 'none' else 0
            print(f'{name:14}{wall / games * 1e6:14.0f}{per:13.0f}{per - base:10.0f}'
                  f'{size:12.0f}{peak:10d}{early[0][2]:9d}', flush=True)


if __name__ == '__main__':
    main()
