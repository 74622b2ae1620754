#!/usr/bin/env python3
"""Writes a man page from a template and a program's --help text, so that the page lists every
option in the words of --help and cannot fall behind it.

Usage: help_to_man.py TEMPLATE HELP_FILE OUTPUT

The template is a troff page; its line "@HELP@" becomes the help text after its usage lines (up
to the first blank line), laid out as follows: a line of its own ending with ":" ("Options:")
starts a section; an option line ("  -n, --games N   text", its text continued on lines indented
further) becomes a tagged paragraph, a list of keys inside it (lines indented further still)
tagged paragraphs within it; other indented lines keep their layout; the rest is
running text, a blank line between paragraphs.
"""
import re
import sys

OPTION = re.compile(r"^ {2,6}(-\S.*?)(?: {2,}(\S.*))?$")
HEADING = re.compile(r"^[A-Z][A-Za-z ]*:$")


def escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def indent_of(line):
    return len(line) - len(line.lstrip(" "))


ENTRY = re.compile(r"^(\S+)(?: {2,}(\S.*))?$")


def option_paragraph(tag, body):
    """A tagged paragraph. A body whose later lines are indented further holds a list of keys
    ("  cmd=PATH   text", continued further in): its lead and each key's text are reflowed, the
    keys become tagged paragraphs of their own inside the option's."""
    out = [".TP", ".B " + escape(tag)]
    if not body:
        return out
    base = min(indent_of(line) for line in body)
    lead = []
    rest = list(body)
    while rest and indent_of(rest[0]) == base:
        lead.append(rest.pop(0).strip())
    out.append(escape(" ".join(lead)))
    if not rest:
        return out
    key_indent = indent_of(rest[0])
    entries = []
    for line in rest:
        if indent_of(line) == key_indent:
            entry = ENTRY.match(line.strip())
            entries.append([entry.group(1), [entry.group(2)] if entry.group(2) else []])
        else:
            entries[-1][1].append(line.strip())
    out.append(".RS")
    for key, text in entries:
        out.extend([".TP", ".B " + escape(key), escape(" ".join(text))])
    out.append(".RE")
    return out


def convert(help_text):
    lines = help_text.rstrip("\n").split("\n")
    while lines and lines[0].strip():  # the usage lines: the page's SYNOPSIS says them
        lines.pop(0)
    out = []
    i = 0
    while i < len(lines):
        line = lines[i]
        option = OPTION.match(line)
        if not line.strip():
            out.append(".PP")
            i += 1
        elif HEADING.match(line):
            out.append(".SH " + line[:-1].upper())
            i += 1
        elif option:
            body = [" " * 25 + option.group(2)] if option.group(2) else []
            i += 1
            while i < len(lines) and indent_of(lines[i]) > 6 and lines[i].strip():
                body.append(lines[i])
                i += 1
            out.extend(option_paragraph(option.group(1), body))
        elif indent_of(line) > 0:
            out.append(".nf")
            while i < len(lines) and indent_of(lines[i]) > 0 and not OPTION.match(lines[i]):
                out.append(escape(lines[i]))
                i += 1
            out.append(".fi")
        else:
            out.append(escape(line))
            i += 1
    # No paragraph break right after a heading or at the end.
    cleaned = []
    for item in out:
        if item == ".PP" and (not cleaned or cleaned[-1].startswith((".SH", ".PP"))):
            continue
        cleaned.append(item)
    while cleaned and cleaned[-1] == ".PP":
        cleaned.pop()
    return "\n".join(cleaned)


def main():
    template_path, help_path, output_path = sys.argv[1:4]
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    with open(help_path, encoding="utf-8") as f:
        body = convert(f.read())
    if "@HELP@\n" not in template:
        sys.exit(template_path + ": no line @HELP@")
    with open(output_path, "w", encoding="utf-8") as f:
        f.write(template.replace("@HELP@\n", body + "\n"))


if __name__ == "__main__":
    main()
