#!/usr/bin/env python3
"""Holds the fences between the folders of src/ on what the build's compiler and linker saw.

    scripts/check_tree.py --build DIR [--root TREE] [--qt DIR] [--qt-lib LIB]... [--ninja NINJA]
                          [--report FILE] [--graph TOP]

DIR is a finished build of TREE in which every file was compiled on its own,
each header too (cmake/KRHelpers.cmake, kr_check_headers). Every file of src/
is held to the fences of README, "Layout" for every file the compiler entered
for it (its object's dependency list, which ninja keeps, with the files of
the object's precompiled header: in code only one compiler compiles too) and
every definition its object uses from other objects and from Qt's libraries
(nm), unless a header it reaches declares the name (the contract of a lower
layer that a higher one implements). Every header the build reached must
have been compiled on its own. Each breach is printed; any fails the check.
--graph TOP prints the graph between the folders of src/TOP instead.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
from functools import lru_cache

real = lru_cache(maxsize=None)(os.path.realpath)
HEADER_CHECKS = "headers"  # the build folder's folder of one-include sources, one a header
SYSTEM = ("/usr/",)
LOWER = ("platform", "KRCommon", "Interface")
REACH = {"platform": ("platform",), "KRCommon": LOWER, "Interface": LOWER, "KREditor": LOWER + ("KREditor",),
         "KRPlugin": LOWER + ("KREditor", "KRPlugin"), "KRP": LOWER + ("KREditor", "KRPlugin", "KRP")}
# The folders of the editor library and of the main program in rows, from
# the bottom: a folder reaches only folders of the rows below its own. The
# files beside the folders stand below them all in the editor library (its
# export macro) and above them all in the main program (main.cpp).
ROWS = {"KREditor": (("Lzw", "Md5", "LinkMessage", "Comment", "Ui"), ("Xml", "Password"), ("Model",), ("Binding",),
                     ("Convert",), ("Coupler",), ("Lists",), ("Edit", "Draw", "Online"), ("Commands",),
                     ("Dialogs",)),
        "KRP": tuple((f,) for f in ("Resources", "Commands", "Binding", "Zip", "Project", "Document", "View",
                                    "PaneModels", "ConfigModels", "Panes", "Dialogs", "Frame", "App"))}
BESIDE = {"KREditor": -1, "KRP": 99}
QT_FOLDERS = ("platform/qt/", "KREditor/Dialogs/", "KRPlugin/Dialogs/", "KRP/Panes/", "KRP/Dialogs/", "KRP/Frame/",
              "KRP/App/")


def under(path, folder):
    return path.startswith(folder.rstrip("/") + "/")


def place(rel):
    """(top folder, row) of the file at src/rel, row None where its top
    folder has no rows, or None where the fences do not know the file."""
    parts = rel.split("/")
    if parts[0] not in REACH or len(parts) < 2:
        return None
    if parts[0] not in ROWS:
        return parts[0], None
    if len(parts) == 2:
        return parts[0], BESIDE[parts[0]]
    rows = [i for i, row in enumerate(ROWS[parts[0]]) if parts[1] in row]
    return (parts[0], rows[0]) if rows else None


def folder(rel):
    parts = rel.split("/")
    return parts[1] if len(parts) > 2 else ""


def fence(rel, kind, target):
    """What the file at src/rel breaks by reaching target: a path relative
    to src/ (kind 'src'), Qt ('qt'), the tree outside src/ ('tree') or a file
    outside the tree and the system ('foreign'); None where it may."""
    if kind == "qt":
        return None if rel.startswith(QT_FOLDERS) or place(rel) == ("KRP", BESIDE["KRP"]) else \
            "a logic folder reaches Qt"
    if kind != "src":
        return {"tree": "reaches a file outside the sources",
                "foreign": "reaches a file outside the tree and the system's folders"}[kind]
    here, there = place(rel), place(target)
    if there is None:
        return "reaches a folder the fences do not know"
    if there[0] not in REACH[here[0]]:
        return f"{here[0]}/ may not reach {there[0]}/"
    if target.startswith("KREditor/Coupler/") and here[0] != "KREditor":
        return "reaches into the editor object's class"
    if here[0] == there[0] in ROWS and folder(rel) != folder(target):
        if there[1] == here[1]:
            return "reaches a folder of its own row"
        if there[1] > here[1]:
            return "reaches a folder above its own"
    return None


class Build:
    """What the build of TREE in DIR compiled: each file of the tree that was
    compiled on its own (a source, or a header through its one-include source)
    with its object, and what each object's compile entered."""

    def __init__(self, build, root, ninja):
        self.build, self.root = build, root
        self.objects, self.header_objects, pch, forced = {}, set(), {}, {}
        checks = os.path.join(real(build), HEADER_CHECKS) + "/"
        for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
            args = entry.get("arguments") or shlex.split(entry["command"])
            obj = os.path.normpath(os.path.join(entry["directory"], args[args.index("-o") + 1]))
            if obj.endswith(".gch"):
                continue
            src = real(os.path.join(entry["directory"], entry["file"]))
            if "/Unity/unity_" in src:
                sys.exit(f"check_tree.py: {src} compiles a batch of sources: the plain build compiles each alone")
            if src.startswith(checks):  # a header's one-include source
                src = real(os.path.join(os.path.dirname(src), re.match(r'#include "(.*)"', open(src).read()).group(1)))
                self.header_objects.add(obj)
            self.objects[obj] = src
            # What the command itself includes first (-include) is part of
            # every compile of the target, its one-include sources' too.
            forced[obj] = {real(os.path.join(entry["directory"], args[i + 1])) for i, a in enumerate(args[:-1])
                           if a == "-include"}
            used = [args[i + 1] for i, a in enumerate(args[:-1]) if a == "-include" and "cmake_pch" in args[i + 1]]
            if used:  # GCC's precompiled header, whichever copy of its text names it
                pch[obj] = os.path.join(entry["directory"], os.path.dirname(used[0]), "cmake_pch.hxx.gch")
        deps, out = collections.defaultdict(list), None
        for line in subprocess.run([ninja, "-C", build, "-t", "deps"], check=True, capture_output=True,
                                   text=True).stdout.splitlines():
            if line.startswith("    "):
                deps[out].append(real(os.path.join(build, line.strip())))
            elif line:
                out = os.path.normpath(os.path.join(build, line.split(": #deps")[0]))
        missing = [o for o in self.objects if o not in deps]
        if missing:
            sys.exit(f"check_tree.py: {len(missing)} objects not built yet, {missing[0]} among them: build first")
        # The files of a precompiled header are in the deps of its own
        # compile, not in those of the objects that use it.
        self.reached = {o: list(dict.fromkeys(deps[o] + deps.get(pch.get(o), []))) for o in self.objects}
        # A header compiled on its own: by its one-include source, or first
        # in a source compiled without a precompiled header (the compiler
        # lists the files in the order it entered them).
        self.alone = {self.objects[o] for o in self.header_objects}
        for obj in set(self.objects) - set(pch) - self.header_objects:
            entered = [p for p in deps[obj][1:] if p not in forced[obj] and not p.endswith("/stdc-predef.h")]
            self.alone.update(entered[:1], forced[obj])

    def shown(self, path):
        return os.path.relpath(path, self.root) if under(path, self.root) else path

    @lru_cache(maxsize=None)
    def kind(self, path, qt):
        for what, folder in (("qt", qt), ("src", os.path.join(self.root, "src")), ("made", real(self.build)),
                             ("tree", self.root)):
            if folder and under(path, folder):
                return what
        return "system" if path.startswith(SYSTEM) else "foreign"


def symbols(paths, options, cache):
    """{path: [(symbol, type)]} of nm's answer for each file, read in
    parallel; cache keeps the answers for files that did not change."""
    def stamp(path):
        st = os.stat(path)
        return f"{' '.join(options)} {st.st_mtime_ns} {st.st_size}"

    def run(chunk):
        return subprocess.run(["nm", "-A", "-P", *options, *chunk], check=True, capture_output=True,
                              text=True).stdout.splitlines()

    stale = [p for p in paths if cache.get(p + options[-1], [None])[0] != stamp(p)]
    found = collections.defaultdict(list)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        for lines in pool.map(run, [stale[i:i + 20] for i in range(0, len(stale), 20)]):
            for line in lines:
                path, _, rest = line.rpartition(": ")
                sym, kind = rest.split()[:2]
                found[path].append([sym.split("@")[0], kind])  # a shared library's version tag off
    cache.update({p + options[-1]: [stamp(p), found[p]] for p in stale})
    return {p: cache[p + options[-1]][1] for p in paths}


def names_of(demangled):
    """The identifiers of a demangled symbol's qualified name: kr, CHost, Get of
    "kr::CHost::Get(int) const", "void kr::CHost::Get<int>(int)", "vtable for kr::CHost::Get"."""
    depth, plain = 0, ""
    for ch in demangled:
        if depth == 0 and ch == "(":
            break
        depth += ch == "<"
        plain += ch if depth == 0 else ""
        depth -= ch == ">"
    return set(plain.split()[-1].split("::")) if plain.split() else {demangled}


def declares(path, names, cache={}):
    """Whether the file's code holds every one of the names, not a word of them."""
    if path not in cache:
        text = open(path, errors="replace").read()
        text = re.sub(r'//[^\n]*|/\*.*?\*/|"(\\.|[^"\\\n])*"', " ", text, flags=re.S)
        cache[path] = set(re.findall(r"[A-Za-z_]\w*", text))
    return names <= cache[path]


def check(build, qt, qt_libs, cache):
    src = os.path.join(build.root, "src")
    findings = set()
    units = {o: os.path.relpath(s, src) for o, s in build.objects.items() if under(s, src)}
    for path in {p for o in units for p in build.reached[o] if under(p, src)} | {build.objects[o] for o in units}:
        if place(os.path.relpath(path, src)) is None:
            findings.add(f"src/{os.path.relpath(path, src)}: a folder of src/ that the fences do not know")
    for path in {p for o in build.objects for p in build.reached[o] if p.endswith(".h")} - build.alone:
        if build.kind(path, qt) in ("src", "tree"):
            findings.add(f"{build.shown(path)}: compiled on its own nowhere: no source without a precompiled header "
                         "includes it first, and it has no one-include source (cmake/KRHelpers.cmake)")
    for obj, rel in units.items():
        faults = {}  # each named once, with the first file the compiler entered for it
        for path in build.reached[obj] if place(rel) else ():
            kind = build.kind(path, qt)
            fault = kind not in ("made", "system") and fence(rel, kind, os.path.relpath(path, src))
            if fault:
                faults.setdefault(fault, path)
        findings.update(f"src/{rel}: {fault}: {build.shown(path)}" for fault, path in faults.items())
    # Linkage: a use counts where no definition of its symbol is one the file
    # may reach.
    defined = collections.defaultdict(set)
    for path, syms in list(symbols(list(build.objects), ("-g", "--defined-only"), cache).items()) + \
            list(symbols(qt_libs, ("-D", "--defined-only"), cache).items()):
        for sym, _ in syms:
            defined[sym].add(build.objects.get(path, path))
    table = symbols(list(units), ("-u",), cache)
    uses = []
    for obj, rel in units.items():
        for sym, _ in table[obj] if place(rel) else ():
            kinds = {where: "qt" if where in qt_libs else build.kind(where, qt) for where in defined.get(sym, ())}
            faults = [kind != "made" and fence(rel, kind, os.path.relpath(where, src))
                      for where, kind in sorted(kinds.items())]
            if faults and all(faults):
                uses.append((obj, rel, sym, faults[0], build.shown(sorted(defined[sym])[0])))
    if uses:
        names = subprocess.run(["c++filt"], input="\n".join(u[2] for u in uses), capture_output=True, text=True,
                               check=True).stdout.splitlines()
        for (obj, rel, _, fault, where), shown in zip(uses, names):
            # A header it reaches but may not reach is a breach of its own.
            headers = [p for p in build.reached[obj] if p != build.objects[obj] and build.kind(p, qt) == "src"]
            if not any(declares(p, names_of(shown)) for p in headers):
                findings.add(f"src/{rel}: {fault}: uses {shown} of {where}")
    return sorted(findings)


def graph(build, top):
    """Lines 'A -> B (a file of A that reaches B)' between the folders of src/top."""
    top, edges = os.path.join(build.root, "src", top), {}
    for obj, path in build.objects.items():
        for p in build.reached[obj] if under(path, top) else ():
            a, b = (os.path.relpath(f, top).split("/")[0] if under(f, top) else "" for f in (path, p))
            if a and b and a != b and "." not in a + b:  # folders, not the files beside them
                edges.setdefault((a, b), os.path.relpath(path, build.root))
    return [f"{a} -> {b} ({f})" for (a, b), f in sorted(edges.items())]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--root", default=os.path.realpath(os.path.join(os.path.dirname(__file__), "..")))
    parser.add_argument("--qt", default="")
    parser.add_argument("--qt-lib", action="append", default=[])
    parser.add_argument("--ninja", default="ninja")
    parser.add_argument("--report")
    parser.add_argument("--graph")
    args = parser.parse_args()
    build = Build(args.build, os.path.realpath(args.root), args.ninja)
    if args.graph:
        print("\n".join(graph(build, args.graph)))
        return 0
    # What nm said of each object, kept while the object stays as it was.
    cached = os.path.join(args.build, "tree-check-symbols.json")
    cache = json.load(open(cached)) if os.path.exists(cached) else {}
    findings = check(build, real(args.qt) if args.qt else "", [real(p) for p in args.qt_lib], cache)
    with open(cached + ".new", "w") as out:
        json.dump(cache, out)
    os.replace(cached + ".new", cached)
    if args.report:
        with open(args.report, "w") as report:
            report.write("".join(f + "\n" for f in findings))
    for finding in findings:
        print(finding)
    print(f"check_tree.py: {len(build.objects)} objects, {len(findings)} breaches of the fences")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
