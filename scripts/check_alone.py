#!/usr/bin/env python3
"""Compiles every source file and every header of ours on its own.

    scripts/check_alone.py --build DIR [--jobs N] [--like SOURCE] [FILE ...]

The build compiles sources in batches (cmake/KRHelpers.cmake), where a file
could lean on what an earlier file of its batch included, and where GCC's
-Wsubobject-linkage is off (it takes every file of a batch for a header).
This check runs the compiler's syntax pass over each batched source file by
itself and over each header of the tree by itself (a one-line file that
includes it), with the flags the build gives that file's target, the
warnings as errors and -Wsubobject-linkage on: a file that does not compile
alone, or a header whose class holds a type of an anonymous namespace, fails
it. The flags come from DIR/compile_commands.json; a header takes those of
the source nearest to it that can compile it.

With FILE arguments only those files are checked; --like names the source
whose flags they take when they belong to no target.
"""
import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

import source_commands

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
HEADER_FOLDERS = ("src", "sim", "tests", "bench")
SKIPPED = (os.path.join("tests", "fixtures"), os.path.join("tests", "fuzz"))


def compile_entries(build):
    """source path -> (folder, argument list without the file, the output and
    dependency options, whether the source is compiled in a batch), for every
    source of the tree the build compiles."""
    sources = {}
    for entry in source_commands.source_entries(build):
        args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if not path.startswith(ROOT + os.sep) or path.startswith(os.path.realpath(build) + os.sep):
            continue
        kept, skip = [], False
        for arg in args:
            if skip:
                skip = False
                continue
            if arg in ("-o", "-MT", "-MF", "-MQ"):
                skip = True
                continue
            if arg in ("-c", "-MD", "-MMD", "-Wno-subobject-linkage") or os.path.realpath(
                    os.path.join(entry["directory"], arg)) == path:
                continue
            kept.append(arg)
        kept += ["-fsyntax-only", "-Wsubobject-linkage"]
        sources.setdefault(path, (entry["directory"], kept, "batch" in entry))
    return sources


def headers():
    found = []
    for top in HEADER_FOLDERS:
        for here, dirs, files in os.walk(os.path.join(ROOT, top)):
            rel = os.path.relpath(here, ROOT)
            if rel.startswith(SKIPPED):
                dirs[:] = []
                continue
            found += [os.path.join(here, f) for f in files if f.endswith((".h", ".hpp"))]
    return sorted(found)


def nearest(path, sources, count=3):
    """The flags of up to count targets, those of the sources nearest to path
    first."""
    folder = os.path.dirname(path)

    def closeness(source):
        common = os.path.commonpath([folder, os.path.dirname(source)])
        return (-len(common), source)

    chosen, seen = [], set()
    for source in sorted(sources, key=closeness):
        key = tuple(sources[source][1])
        if key not in seen:
            seen.add(key)
            chosen.append(sources[source])
            if len(chosen) == count:
                break
    return chosen


def run(path, choices, is_header):
    """(path, None) when one of the flag choices compiles the file alone,
    else (path, the first choice's complaint)."""
    first = None
    for folder, args, _ in choices:
        if is_header:
            command = args + ["-x", "c++", "-"]
            text = f'#include "{path}"\n'
        else:
            command, text = args + [path], None
        done = subprocess.run(command, cwd=folder, input=text, capture_output=True, text=True)
        if done.returncode == 0 and not done.stderr.strip():
            return path, None
        if first is None:
            first = done.stderr or f"exit status {done.returncode}"
    return path, first


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--like", help="the source whose flags files of no target take")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()

    sources = compile_entries(args.build)
    work = []
    if args.files:
        for name in args.files:
            path = os.path.realpath(name)
            is_header = path.endswith((".h", ".hpp"))
            if not is_header and path in sources:
                work.append((path, [sources[path]], False))
            elif args.like:
                work.append((path, [sources[os.path.realpath(args.like)]], is_header))
            else:
                work.append((path, nearest(path, sources), is_header))
    else:
        work += [(path, [flags], False) for path, flags in sorted(sources.items()) if flags[2]]
        work += [(path, nearest(path, sources), True) for path in headers()]

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for path, complaint in pool.map(lambda w: run(*w), work):
            if complaint is not None:
                failed.append(path)
                print(f"== {os.path.relpath(path, ROOT)} does not compile on its own:\n{complaint.rstrip()}\n")
    print(f"{len(work) - len(failed)} of {len(work)} files compile on their own")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
