#!/usr/bin/env python3
"""Gives clang (clangd, clang-tidy, the tree check) the build's compile commands.

    scripts/source_commands.py BUILD [GCC_ONLY_OPTION]...

BUILD/compile_commands.json holds GCC's command for every file the build
compiles; each is rewritten without the options only GCC knows, which stop
clang.
"""
import json
import os
import shlex
import sys


def main(build, gcc_only):
    path = os.path.join(build, "compile_commands.json")
    entries = json.load(open(path))
    for entry in entries:
        entry["command"] = shlex.join(a for a in shlex.split(entry["command"]) if a not in gcc_only)
    with open(path, "w") as out:
        json.dump(entries, out)


if __name__ == "__main__":
    main(sys.argv[1], set(sys.argv[2:]))
