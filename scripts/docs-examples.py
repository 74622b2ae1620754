#!/usr/bin/env python3
"""Runs the examples of the README and docs/ and compares their output with the pages.

An example is a ```console block right after a line `<!-- example -->`: its lines that begin
with `$ ` are commands (a line ending in a backslash goes on on the next line), the others what
the command before them prints (standard output and standard error, as a terminal shows them).
A ```sh block right after the marker shows commands without their output: it runs as one bash
script (stopping at the first command that fails) and passes when it ends with status 0 within
SH_TIMEOUT_S; every command of the pages that runs in under a minute on a built tree is marked.
Every example runs in a fresh temporary directory that holds the repository's top entries and
`build` (the build directory given), so commands name `build/cli/quintor-match` and the files
they write (`logs/`, `games.jsonl`) land in the temporary directory. The commands of one
example run in order, in one directory.

--check (the default) compares, allowing for what varies from run to run (times, rates,
process ids, paths), and fails with a diff. --update writes what the commands print now into
the pages.
"""
import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

MARKER = re.compile(r'^<!--\s*example\s*-->\s*$')
FENCE_OPEN = '```console'
FENCE_SH = '```sh'
# The commands so marked take under a minute; the limit leaves room for a busy machine.
SH_TIMEOUT_S = 180
FENCE_CLOSE = '```'
PROMPT = '$ '
COMMAND_TIMEOUT_S = 600

# What varies from run to run, and what stands for it in the comparison.
VARYING = [
    (re.compile(r'^\[\d+ \d+ ms\]', re.M), '[PID MS ms]'),  # --protocol-log lines
    (re.compile(r'\b\d+(\.\d+)? ?(ms|s|min|h)\b'), r'# \2'),  # durations
    (re.compile(r'\b\d+(\.\d+)? (games|moves|nodes) per (second|minute)\b'), r'# \2 per \3'),
    (re.compile(r'\b(version|Quintor) \d+(\.\d+)+\b'), r'\1 #'),
    (re.compile(r'\b\d+(\.\d+)? (B|KiB|MiB|GiB)\b'), r'# size'),  # peak memory
]


class Example:
    """One marked block: where it stands and its commands, each with the output shown."""

    def __init__(self, page, first, last, commands, script=False):
        self.page = page  # the page's path
        self.first = first  # the index of the line after the opening fence
        self.last = last  # the index of the closing fence
        self.commands = commands  # [(command lines, output lines)]
        self.script = script  # a ```sh block: one script, its output not shown


def find_examples(page, lines):
    """The examples of one page, in order; a marker not followed by a console block is an error."""
    examples = []
    i = 0
    while i < len(lines):
        if not MARKER.match(lines[i]):
            i += 1
            continue
        if i + 1 >= len(lines) or lines[i + 1].strip() not in (FENCE_OPEN, FENCE_SH):
            sys.exit(f'{page}:{i + 1}: an example marker must stand right before a '
                     f'{FENCE_OPEN} or {FENCE_SH} block')
        script = lines[i + 1].strip() == FENCE_SH
        first = i + 2
        last = first
        while last < len(lines) and lines[last].strip() != FENCE_CLOSE:
            last += 1
        if last == len(lines):
            sys.exit(f'{page}:{i + 2}: the example block is not closed')
        if script:
            examples.append(Example(page, first, last, [(lines[first:last], [])], True))
        else:
            examples.append(Example(page, first, last, split_commands(page, lines, first, last)))
        i = last + 1
    return examples


def split_commands(page, lines, first, last):
    """The (command lines, output lines) pairs of a block's lines first..last-1."""
    commands = []
    i = first
    while i < last:
        line = lines[i]
        if not line.startswith(PROMPT):
            if not commands:
                sys.exit(f'{page}:{i + 1}: an example block must begin with a "{PROMPT}" line')
            commands[-1][1].append(line)
            i += 1
            continue
        command = [line]
        while command[-1].endswith('\\') and i + 1 < last:
            i += 1
            command.append(lines[i])
        commands.append((command, []))
        i += 1
    return commands


def make_workdir(root, build):
    """A temporary directory holding links to the repository's top entries and to `build`."""
    work = Path(tempfile.mkdtemp(prefix='quintor-docs-'))
    for entry in root.iterdir():
        if entry.name not in ('build', '.git'):
            (work / entry.name).symlink_to(entry)
    (work / 'build').symlink_to(build)
    return work


def run_example(example, root, build):
    """What each command of `example` prints now, its paths written as the page writes them."""
    work = make_workdir(root, build)
    # The pages show what the defaults give: no setting of ours from the caller's environment
    # (QUINTOR_SAMPLE_NODES and the like) reaches the commands.
    env = {key: value for key, value in os.environ.items() if not key.startswith('QUINTOR_')}
    outputs = []
    try:
        if example.script:
            text = 'set -eo pipefail\n' + '\n'.join(example.commands[0][0])
            try:
                done = subprocess.run(['bash', '-c', text], cwd=work, env=env,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.STDOUT, timeout=SH_TIMEOUT_S,
                                      check=False)
                status = done.returncode
                output = done.stdout.decode('utf-8', 'replace')
            except subprocess.TimeoutExpired as late:
                status = f'none: still running after {SH_TIMEOUT_S} s'
                output = (late.stdout or b'').decode('utf-8', 'replace')
            return [status, output.splitlines()]
        for command, _ in example.commands:
            text = '\n'.join(command)[len(PROMPT):]
            done = subprocess.run(['bash', '-c', text], cwd=work, env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=COMMAND_TIMEOUT_S,
                                  check=False)
            output = done.stdout.decode('utf-8', 'replace')
            for path, shown in ((str(work) + '/', ''), (str(work), '.'), (str(build), 'build'),
                                (str(root) + '/', '')):
                output = output.replace(path, shown)
            outputs.append([line.rstrip() for line in output.splitlines()])
    finally:
        shutil.rmtree(work, ignore_errors=True)  # the links go, never what they lead to
    return outputs


def normalised(lines):
    text = '\n'.join(line.rstrip() for line in lines)
    for pattern, replacement in VARYING:
        text = pattern.sub(replacement, text)
    return text.splitlines()


def check(example, outputs):
    """A diff of what the page shows against what the commands print, or '' when they agree; for
    a script, what it printed when it failed."""
    if example.script:
        status, printed = outputs
        if status == 0:
            return ''
        return '\n'.join([f'the commands failed (exit status {status}); they printed:'] +
                         printed[-40:])
    diff = []
    for (command, shown), printed in zip(example.commands, outputs):
        expected, actual = normalised(shown), normalised(printed)
        if expected != actual:
            diff += difflib.unified_diff(expected, actual, f'{example.page} (shown)',
                                         f'{command[0]} (printed)', lineterm='')
    return '\n'.join(diff)


def updated_block(example, outputs):
    """The block's new lines: each command followed by what it prints now."""
    block = []
    for (command, _), printed in zip(example.commands, outputs):
        block += command + printed
    return block


def pages(root, names):
    if names:
        return [Path(name).resolve() for name in names]
    return [root / 'README.md'] + sorted((root / 'docs').glob('*.md'))


def commands_of(examples):
    return [[command for command, _ in example.commands] for example in examples]


def rewrite(page, root, examples, outputs):
    """Writes the new outputs of the examples that differ into `page`, read afresh, so that an
    edit made elsewhere in it while the commands ran is kept; False when its examples changed
    meanwhile."""
    lines = page.read_text(encoding='utf-8').split('\n')
    fresh = find_examples(page.relative_to(root), lines)
    if commands_of(fresh) != commands_of(examples):
        return False
    # From the last example up, so that a rewritten block leaves the others' places alone.
    for example, printed in reversed(list(zip(fresh, outputs))):
        if printed is not None:
            lines[example.first:example.last] = updated_block(example, printed)
    page.write_text('\n'.join(lines), encoding='utf-8')
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', required=True, help='the build directory to run')
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument('--check', action='store_true', help='compare (the default)')
    mode.add_argument('--update', action='store_true', help="rewrite the pages' outputs")
    parser.add_argument('pages', nargs='*', help='the pages (default: README.md, docs/*.md)')
    args = parser.parse_args()
    root = Path(__file__).resolve().parent.parent
    build = Path(args.build).resolve()
    differ = 0
    total = 0
    for page in pages(root, args.pages):
        examples = find_examples(page.relative_to(root),
                                 page.read_text(encoding='utf-8').split('\n'))
        new_outputs = []  # per example: what to write, or None where the page agrees
        for example in examples:
            total += 1
            outputs = run_example(example, root, build)
            diff = check(example, outputs)
            new_outputs.append(outputs if diff and not example.script else None)
            if diff:
                differ += 1
                if not args.update or example.script:
                    print(f'{example.page}:{example.first}: the example differs from what its '
                          f'commands print\n{diff}\n')
        if args.update and any(o is not None for o in new_outputs):
            if not rewrite(page, root, examples, new_outputs):
                sys.exit(f'{page}: its examples changed while they ran; run --update again')
    if args.update:
        print(f'{total} examples run, {differ} rewritten')
        return 0
    print(f'{total} examples checked, {differ} differ'
          + ('; python3 scripts/docs-examples.py --update --build DIR takes the new output'
             if differ else ''))
    return 1 if differ else 0


if __name__ == '__main__':
    sys.exit(main())
