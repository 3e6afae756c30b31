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

Nothing is compiled twice for the same proof: the first file of a batch has
nothing before it, so the build itself compiled it alone; and a header that
a checked source includes before anything else was compiled alone, with the
source's flags, when the source was.

With FILE arguments only those files are checked; --like names the source
whose flags they take when they belong to no target.
"""
import argparse
import concurrent.futures
import os
import re
import shlex
import subprocess
import sys

import source_commands

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
HEADER_FOLDERS = ("src", "sim", "tests", "bench")
SKIPPED = (os.path.join("tests", "fixtures"), os.path.join("tests", "fuzz"))


def compile_entries(build):
    """source path -> (folder, argument list without the file, the output and
    dependency options, the batch file it is compiled in or None), for every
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
        sources.setdefault(path, (entry["directory"], kept, entry.get("batch")))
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


FIRST_INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')


def first_include(path):
    """The name of a file's first include when it is a quoted one and comes
    before any code, else None."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = re.sub(r"/\*.*?\*/", " ", f.read(), flags=re.S)
    for line in text.splitlines():
        line = line.split("//", 1)[0].strip()
        if not line or line.startswith("#pragma"):
            continue
        found = FIRST_INCLUDE.match(line)
        return found.group(1) if found else None
    return None


def include_folders(folder, args):
    """The folders a quoted include is looked up in, in the compiler's order."""
    quote, plain = [], []
    for i, arg in enumerate(args):
        for option, into in (("-iquote", quote), ("-I", plain), ("-isystem", plain)):
            if arg == option and i + 1 < len(args):
                into.append(args[i + 1])
            elif arg.startswith(option) and len(arg) > len(option) and option != "-isystem":
                into.append(arg[len(option):])
    return [os.path.join(folder, d) for d in quote + plain]


def same_text(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def covered_headers(checked, sources, tree_headers, build):
    """The headers of the tree that a checked source includes first: the
    source's own check compiles them alone. A header the build copies into
    its own include folders counts as the tree's header it copies."""
    build = os.path.realpath(build) + os.sep
    by_name = {}
    for header in tree_headers:
        by_name.setdefault(os.path.basename(header), []).append(header)
    covered = set()
    for source in checked:
        name = first_include(source)
        if name is None:
            continue
        folder, args, _ = sources[source]
        for where in [os.path.dirname(source)] + include_folders(folder, args):
            path = os.path.realpath(os.path.join(where, name))
            if not os.path.isfile(path):
                continue
            if path.startswith(build):
                tail = os.sep + os.path.normpath(name)
                copies = [h for h in by_name.get(os.path.basename(path), []) if h.endswith(tail) and same_text(h, path)]
                path = copies[0] if len(copies) == 1 else None
            if path is not None:
                covered.add(path)
            break
    return covered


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
        batched = {}
        for path, flags in sources.items():
            if flags[2] is not None:
                batched.setdefault(flags[2], source_commands.batch_sources(flags[2]))
        firsts = {files[0] for files in batched.values() if files}
        checked = sorted(p for p, flags in sources.items() if flags[2] is not None and p not in firsts)
        tree_headers = headers()
        covered = covered_headers(checked, sources, tree_headers, args.build)
        work += [(path, [sources[path]], False) for path in checked]
        work += [(path, nearest(path, sources), True) for path in tree_headers if path not in covered]
        print(f"{len(firsts)} sources compiled alone by the build, {len(covered)} headers by the first include "
              "of a checked source", flush=True)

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
