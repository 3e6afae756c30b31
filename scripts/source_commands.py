#!/usr/bin/env python3
"""Gives every source file its own entry in a build's compile_commands.json.

    scripts/source_commands.py BUILD [--build-only OPTION]...
    scripts/source_commands.py --check BUILD [--build-only OPTION]...

The build compiles sources in batches (cmake/KRHelpers.cmake), so the
compile commands CMake writes name the generated batch files, and a tool
that reads them (a language server, clang-tidy) finds no command for a
source file. This rewrites BUILD/compile_commands.json with one entry per
source file of each batch: the command that compiles that file on its own,
which is the batch's command with the source in the batch's place and an
object of its own. No entry keeps an option that only the build's own
compiles take (each --build-only OPTION is a prefix of such an option: what
only a batch takes, what only GCC knows). Run again on a file already
rewritten, it leaves it as it is. With --check it changes nothing and fails
when a source of a batch has no entry of its own, an entry names a batch,
holds such an option or a key the format does not have.
"""
import argparse
import json
import os
import re
import shlex
import sys

BATCH_INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)
KEYS = {"directory", "file", "command", "arguments", "output"}


def batch_files(build):
    """The batch files the build generated (none when it compiles every file
    on its own)."""
    batches = os.path.join(build, "batches")
    names = sorted(os.listdir(batches)) if os.path.isdir(batches) else []
    return [os.path.join(batches, n) for n in names if n.endswith(".cpp")]


def batch_sources(batch):
    """The source files a batch file includes, as absolute paths."""
    folder = os.path.dirname(batch)
    with open(batch, encoding="utf-8") as f:
        return [os.path.realpath(os.path.join(folder, rel)) for rel in BATCH_INCLUDE.findall(f.read())]


def same_file(folder, arg, path):
    """Whether a command's argument names path."""
    return os.path.basename(arg) == os.path.basename(path) and os.path.realpath(os.path.join(folder, arg)) == path


def arguments(entry):
    return shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])


def alone(entry, batch, source, build_only):
    """The batch's entry made into the command that compiles source alone."""
    args, out, skip = arguments(entry), [], False
    for i, arg in enumerate(args):
        if skip:
            skip = False
        elif arg == "-o" and i + 1 < len(args):
            # Beside the batch's object, never over it.
            target = args[i + 1][:args[i + 1].index(".dir/") + 5]
            rel = os.path.relpath(source, os.path.commonpath([source, entry["directory"]]))
            out += ["-o", os.path.join(target, "alone", rel + ".o")]
            skip = True
        elif same_file(entry["directory"], arg, batch):
            out.append(source)
        elif not arg.startswith(tuple(build_only)):
            out.append(arg)
    item = {"directory": entry["directory"], "arguments": out, "file": source}
    if "-o" in out:
        item["output"] = out[out.index("-o") + 1]
    return item


def source_entries(build, build_only):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    batches = os.path.realpath(os.path.join(build, "batches"))
    out = []
    for entry in entries:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if os.path.dirname(path) != batches:
            args = arguments(entry)
            kept = [a for a in args if not a.startswith(tuple(build_only))]
            if kept != args:
                entry = {k: v for k, v in entry.items() if k != "command"} | {"arguments": kept}
            out.append(entry)
            continue
        out += [alone(entry, path, source, build_only) for source in batch_sources(path)]
    return out


def check(build, build_only):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    named = {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in entries}
    batches = os.path.realpath(os.path.join(build, "batches"))
    faults = [f"an entry names the batch {os.path.basename(p)}" for p in sorted(named) if os.path.dirname(p) == batches]
    for entry in entries:
        extra = set(entry) - KEYS
        if extra:
            faults.append(f"the entry of {entry['file']} has keys the format does not have: {', '.join(sorted(extra))}")
        taken = [a for a in arguments(entry) if a.startswith(tuple(build_only))]
        if taken:
            faults.append(f"the entry of {entry['file']} holds options only the build takes: {' '.join(taken)}")
    for batch in batch_files(build):
        faults += [f"{s} has no entry of its own" for s in batch_sources(batch) if s not in named]
    for fault in faults:
        print(f"compile_commands.json: {fault}")
    return 1 if faults else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--build-only", action="append", default=[])
    parser.add_argument("build")
    args = parser.parse_args()
    if args.check:
        return check(args.build, args.build_only)
    text = json.dumps(source_entries(args.build, args.build_only), indent=2) + "\n"
    target = os.path.join(args.build, "compile_commands.json")
    with open(target, encoding="utf-8") as f:
        if f.read() == text:
            return 0
    with open(target + ".new", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(target + ".new", target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
