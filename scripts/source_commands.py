#!/usr/bin/env python3
"""Gives clang's tools (clangd, clang-tidy) the build's compile commands.

    scripts/source_commands.py BUILD [GCC_ONLY_OPTION]...

BUILD/compile_commands.json holds GCC's command for every file the build
compiles, each on its own. Two things in them stop clang: an option only GCC
knows (each GCC_ONLY_OPTION), and a precompiled header, which GCC keeps as
cmake_pch.hxx.gch beside the header cmake_pch.hxx: clang finds that file,
cannot read it and stops. The commands are rewritten without those options
and with a copy of the header's text in place of the header (which GCC's
file is not beside), so clang reads the same headers from their text. The
tree check reads the file either way.
"""
import json
import os
import shlex
import shutil
import sys


def main(build, gcc_only):
    path = os.path.join(build, "compile_commands.json")
    entries = json.load(open(path))
    for entry in entries:
        args = entry.pop("arguments", None) or shlex.split(entry.pop("command"))
        args = [a for a in args if a not in gcc_only]
        for i, arg in enumerate(args):
            if os.path.basename(arg) == "cmake_pch.hxx" and args[i - 1] == "-include":
                args[i] = os.path.join(os.path.dirname(arg), "cmake_pch.text.hxx")
                shutil.copyfile(arg, args[i])
        entry["command"] = shlex.join(args)
    with open(path + ".new", "w") as out:
        json.dump(entries, out, indent=1)
    os.replace(path + ".new", path)


if __name__ == "__main__":
    main(sys.argv[1], set(sys.argv[2:]))
