#!/usr/bin/env python3
"""Gives every source file its own entry in a build's compile_commands.json.

    scripts/source_commands.py BUILD
    scripts/source_commands.py --check BUILD

The build compiles sources in batches (cmake/KRHelpers.cmake), so the
compile commands CMake writes name the generated batch files, and a tool
that reads them (a language server, clang-tidy) finds no command for a
source file. This rewrites BUILD/compile_commands.json with one entry per
source file of each batch: the batch's command with the source in place of
the batch, and "batch" naming the batch the file is compiled in. The build
runs it after every configure run (the KRSourceCommands target). Run again
on a file already rewritten, it leaves it as it is. With --check it changes
nothing and fails when a source of a batched target (build/batches/*.files)
has no entry of its own or an entry names a batch file.
"""
import json
import os
import re
import shlex
import sys

BATCH_INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)


def batch_sources(batch):
    """The source files a batch file includes, as absolute paths."""
    folder = os.path.dirname(batch)
    with open(batch, encoding="utf-8") as f:
        return [os.path.realpath(os.path.join(folder, rel)) for rel in BATCH_INCLUDE.findall(f.read())]


def source_entries(build):
    """The build's compile commands with each batch entry replaced by one
    entry per source file it compiles."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    batches = os.path.realpath(os.path.join(build, "batches"))
    out = []
    for entry in entries:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if os.path.dirname(path) != batches or "batch" in entry:
            out.append(entry)
            continue
        args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        for source in batch_sources(path):
            own = [source if os.path.realpath(os.path.join(entry["directory"], a)) == path else a for a in args]
            item = {"directory": entry["directory"], "command": shlex.join(own), "file": source, "batch": path}
            if "output" in entry:
                item["output"] = entry["output"]
            out.append(item)
    return out


def check(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    named = {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in entries}
    batches = os.path.realpath(os.path.join(build, "batches"))
    root = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    faults = [f"an entry names the batch {os.path.basename(p)}" for p in sorted(named) if os.path.dirname(p) == batches]
    for manifest in sorted(os.listdir(batches)):
        if not manifest.endswith(".files"):
            continue
        with open(os.path.join(batches, manifest), encoding="utf-8") as f:
            for line in f:
                kind, _, rel = line.strip().partition(" ")
                if kind == "source" and os.path.realpath(os.path.join(root, rel)) not in named:
                    faults.append(f"{rel} has no entry of its own")
    for fault in faults:
        print(f"compile_commands.json: {fault}")
    return 1 if faults else 0


def main():
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == "--check":
        return check(args[1])
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    build = args[0]
    entries = source_entries(build)
    target = os.path.join(build, "compile_commands.json")
    text = json.dumps(entries, indent=2) + "\n"
    with open(target, encoding="utf-8") as f:
        if f.read() == text:
            return 0
    with open(target + ".new", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(target + ".new", target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
