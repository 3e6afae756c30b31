#!/usr/bin/env python3
"""Gives clang (clangd, clang-tidy, the tree check) the build's compile commands: rewrites each of
BUILD/compile_commands.json without the options only GCC knows, which stop clang.

    scripts/source_commands.py BUILD [GCC_ONLY_OPTION]...
"""
import json
import os
import shlex
import sys

path, gcc_only = os.path.join(sys.argv[1], "compile_commands.json"), set(sys.argv[2:])
entries = json.load(open(path))
for entry in entries:
    entry["command"] = shlex.join(a for a in shlex.split(entry["command"]) if a not in gcc_only)
with open(path, "w") as out:
    json.dump(entries, out)
