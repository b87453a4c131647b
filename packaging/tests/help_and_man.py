#!/usr/bin/env python3
"""A program's --help and its man page name the same options.

    help_and_man.py PROGRAM MAN_PAGE

Takes every long option (--name) that `PROGRAM --help` prints and every one the man page's
source names, and fails, listing them, when either has one the other lacks.
"""
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])--[A-Za-z0-9][A-Za-z0-9-]*")


def help_options(program):
    result = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=30)
    if result.returncode != 0:
        sys.exit(f"{program} --help ended with status {result.returncode}: {result.stderr.strip()}")
    return set(OPTION.findall(result.stdout))


def man_options(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lines = [line for line in text.splitlines() if not line.startswith(('.\\"', "'\\\""))]
    text = "\n".join(lines)
    text = re.sub(r"\\f(\[[^]]*\]|\(..|.)", "", text)  # font changes
    text = text.replace("\\-", "-").replace("\\&", "").replace("\\%", "")
    # Macro lines such as `.BR \-\-seed " STATE"` keep their words; a macro name is no option.
    text = re.sub(r"(?m)^\.[A-Za-z]+\s?", "", text)
    return set(OPTION.findall(text))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: help_and_man.py PROGRAM MAN_PAGE")
    program, page = sys.argv[1:]
    in_help = help_options(program)
    in_man = man_options(page)
    if not in_help:
        sys.exit(f"{program} --help lists no --option at all")
    failed = False
    if in_help - in_man:
        print(f"{page} lacks what --help lists: {' '.join(sorted(in_help - in_man))}")
        failed = True
    if in_man - in_help:
        print(f"{page} names what --help does not list: {' '.join(sorted(in_man - in_help))}")
        failed = True
    if failed:
        sys.exit(1)
    print(f"{len(in_help)} options, the same in --help and {page}: {' '.join(sorted(in_help))}")


if __name__ == "__main__":
    main()
