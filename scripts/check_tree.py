#!/usr/bin/env python3
"""Holds the fences between the folders of src/ on what the build's compilers and linker saw.

    scripts/check_tree.py --build DIR --root TREE --qt DIR --qt-libs DIR --ninja NINJA --clang CLANG
                          [--graph TOP]

DIR is a finished build of TREE that compiled every file on its own, each
header too (cmake/KRHelpers.cmake), with commands clang reads
(scripts/source_commands.py). The check holds what README, "Compiled file by
file" says it holds, on the objects, their compile commands, what each
compile entered (ninja -t deps), what each object and every library of Qt's
(--qt-libs: every libQt* there) define and use (nm), and clang's parse of a
file for what the headers it reaches declare. Each breach is printed; any
fails the check. --graph TOP prints the graph between the folders of src/TOP.
"""
import argparse
import collections
import concurrent.futures
import glob
import json
import os
import re
import shlex
import subprocess
import sys
from functools import lru_cache

real = lru_cache(maxsize=None)(os.path.realpath)
GENERATED = re.compile(r"_autogen/(mocs_compilation|\w+/qrc_\w+)\.cpp$")  # moc's and rcc's sources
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
QT_FOLDERS = ("platform/qt", "KREditor/Dialogs", "KRPlugin/Dialogs", "KRP/Panes", "KRP/Dialogs", "KRP/Frame", "KRP/App")


def under(path, folder):
    return path.startswith(folder + "/")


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
    return rel.split("/")[1] if rel.count("/") > 1 else ""


def fence(rel, kind, target):
    """What the file at src/rel breaks by reaching target: a path relative to src/ (kind 'src'), Qt
    ('qt'), the tree outside src/ ('tree'), code the build generated that stands in no folder of src/
    ('made'), the system's folders ('system') or a file outside the tree and the system ('foreign'); None
    where it may."""
    if kind == "qt":
        return None if "/".join(rel.split("/")[:2]) in QT_FOLDERS or place(rel) == ("KRP", BESIDE["KRP"]) else \
            "a logic folder reaches Qt"
    if kind == "system":
        return None
    if kind != "src":  # a kind the table does not name fails the check
        return {"tree": "reaches a file outside the sources", "foreign": "reaches a file outside the tree and the "
                "system's folders", "made": "uses code the build generated that stands in no folder of src/"}[kind]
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


class Build:
    """What the build of TREE in DIR compiled: each file compiled on its own (a source where it stands, a
    header through its one-include source) with its object and command, and what each compile entered."""

    def __init__(self, build, root, ninja):
        self.build, self.root = real(build), root
        self.objects, self.commands, self.header_objects, forced = {}, {}, set(), {}
        for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
            obj = os.path.normpath(os.path.join(self.build, re.search(r" -o (\S+)", entry["command"])[1]))
            given = os.path.join(entry["directory"], entry["file"])
            src = os.path.join(real(os.path.dirname(given)), os.path.basename(given))
            if "/Unity/unity_" in src:
                sys.exit(f"check_tree.py: {src} compiles a batch of sources: the plain build compiles each alone")
            if under(src, os.path.join(self.build, "headers")):  # a header's one-include source
                src = real(os.path.join(os.path.dirname(src), re.match(r'#include "(.*)"', open(src).read()).group(1)))
                self.header_objects.add(obj)
            self.objects[obj], self.commands[obj] = src, entry
            # What the command itself includes first (-include) is part of
            # every compile of the target, its one-include sources' too.
            forced[obj] = {real(os.path.join(entry["directory"], f)) for f in
                           re.findall(r" -include (\S+)", entry["command"])}
        self.reached, out = collections.defaultdict(list), None
        entered = lru_cache(maxsize=None)(lambda path: real(os.path.join(self.build, path)))
        deps = subprocess.run([ninja, "-C", build, "-t", "deps"], capture_output=True, text=True).stdout
        for line in deps.splitlines():
            if line.startswith("    "):
                self.reached[out].append(entered(line[4:]))
            elif line:
                out = os.path.normpath(os.path.join(self.build, line.split(": #deps")[0]))
        missing = [o for o in self.objects if o not in self.reached]
        if missing:
            sys.exit(f"check_tree.py: {len(missing)} objects not built yet: build first")
        # A header compiled on its own: by its one-include source, or first in
        # a source (the compiler lists the files in the order it entered them).
        self.alone = {self.objects[o] for o in self.header_objects}
        for obj in set(self.objects) - self.header_objects:
            entered = [p for p in self.reached[obj][1:] if p not in forced[obj] and not p.endswith("/stdc-predef.h")]
            self.alone.update(entered[:1], forced[obj])

    def shown(self, path):
        return os.path.relpath(path, self.root) if under(path, self.root) else path

    @lru_cache(maxsize=None)
    def kind(self, path, qt):
        for what, folder in (("qt", qt), ("src", os.path.join(self.root, "src")), ("made", self.build),
                             ("tree", self.root)):
            if under(path, folder):
                return what
        return "system" if under(path, "/usr") else "foreign"


def symbols(paths, options):
    """{path: [(symbol, type)]} of nm's answer for each file (none where nm reads none), read in parallel."""
    def run(chunk):  # a shared library's version tag off
        return re.findall(r"^(.+?): ([^ @]+)\S* (\w)", subprocess.run(["nm", "-A", "-P", *options, *chunk],
                                                                    capture_output=True, text=True).stdout, re.M)

    found = {p: [] for p in paths}
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        step = len(paths) // os.cpu_count() + 1  # each nm costs more to start than to read a few files
        for symbols_of_chunk in pool.map(run, [paths[i:i + step] for i in range(0, len(paths), step)]):
            for path, sym, kind in symbols_of_chunk:
                found[path].append((sym, kind))
    return found


def entity(sym):
    """The symbol's name as clang's AST names the declaration: a thunk as the function it adjusts, each
    variant of a constructor or destructor as the complete one."""
    sym = re.sub(r"^_ZT[hv](n?\d+_)+", "_Z", sym)
    return re.sub(r"D[02](?=[EIB])", "D1", re.sub(r"C[23](?=[EIB])", "C1", sym))


def owned(sym, inner):
    """Whether sym names a member of the class of nested name inner (2kr5CSink: kr::CSink) or its vtable."""
    return re.match(rf"_Z(N[rVKRO]*|T[VITS]N?){re.escape(inner)}(\d|[CD]\d|E?$)", entity(sym))


def declared(sym, declarations):
    """Whether one of the declarations' mangled names is the entity sym names: the same function or
    variable, or a member of the class sym is the vtable or the type information of."""
    cls = re.fullmatch(r"_ZT[VITS](?:N(.*)E|(.*))", sym)
    return any(owned(d, cls[1] or cls[2]) if cls else entity(d) == entity(sym) for d in declarations)


def parses(build, wanted, clang, cache):
    """{(object, name): [(mangled name, file)] of each declaration whose qualified name holds name in
    clang's parse of the object's source, where it is declared (a macro's where it was used), or None
    where clang could not parse it}. cache keeps each answer while the object stays as it was."""
    def run(job):
        obj, name = job
        stamp = os.stat(obj).st_mtime_ns  # the build compiles it again when its command or its files change
        if cache.get(f"{obj} {name}", [None])[0] != stamp:
            entry, command = build.commands[obj], shlex.split(build.commands[obj]["command"])
            command[0] = clang
            out = subprocess.run(command + ["-fsyntax-only", "-w", "-Xclang", "-ast-dump=json", "-Xclang",
                                            f"-ast-dump-filter={name}"], cwd=entry["directory"], capture_output=True,
                                 text=True)
            if out.returncode:
                return None
            # The dump names a file only where it changes, in the order it
            # writes each node's place and range, and its mangled name after.
            found, last, skip, at = [], None, False, None
            for key, value in re.findall(r'"(file|includedFrom|range|mangledName)": "?([^"\n]*)', out.stdout):
                if key == "includedFrom":
                    skip = True
                elif key == "file":
                    last, skip = last if skip else value, False
                elif key == "range":
                    at = last
                else:
                    found.append((value, real(os.path.join(entry["directory"], at))))
            cache[f"{obj} {name}"] = [stamp, found]
        return cache[f"{obj} {name}"][1]

    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        return dict(zip(wanted, pool.map(run, wanted)))


def check(build, qt, libs, clang, cache):
    src, made = os.path.join(build.root, "src"), build.build
    findings = set()
    units = {o: os.path.relpath(s, src) for o, s in build.objects.items() if under(s, src)}
    # A target's objects share its folder (CMakeFiles/<target>.dir); a target
    # of src/ is made in src/ or compiles a file of src/.
    targets = collections.defaultdict(set)
    for obj in build.objects:
        targets[obj.partition(".dir/")[0]].add(obj)
    for target, objs in targets.items():
        for obj in objs if under(target, os.path.join(made, "src")) or objs & units.keys() else ():
            source = build.objects[obj]
            if not (under(source, src) and (source.endswith(".cpp") or obj in build.header_objects)
                    or GENERATED.search(source)):
                findings.add(f"{build.shown(source)}: compiled into {os.path.basename(target)}, a target of src/: "
                             "those are made of sources of src/ (.cpp) and what moc, rcc and kr_check_headers make")
    for obj, source in build.objects.items():
        for i, path in enumerate(build.reached[obj]):
            kind = build.kind(path, qt)
            if kind == "src" and not path.endswith(".h") and path != source:
                findings.add(f"{build.shown(source)}: enters {build.shown(path)}: of src/, a compile enters only "
                             "headers (.h) and the source it compiles")
            if kind == "made" and i and "_autogen/" not in path:
                findings.add(f"{build.shown(source)}: enters {build.shown(path)}: of the build folder, a compile "
                             "enters only what moc and rcc generate")
    findings.update(f"src/{rel}: a folder of src/ that the fences do not know" for rel in units.values()
                    if not place(rel))
    for path in {p for o in build.objects for p in build.reached[o] if p.endswith(".h")} - build.alone:
        if build.kind(path, qt) in ("src", "tree"):
            findings.add(f"{build.shown(path)}: compiled on its own nowhere: no source includes it first, and it "
                         "has no one-include source (cmake/KRHelpers.cmake)")
    for obj, rel in units.items():
        faults = {}  # each named once, with the first file the compiler entered for it
        for path in build.reached[obj] if place(rel) else ():
            kind = build.kind(path, qt)
            fault = kind != "made" and fence(rel, kind, os.path.relpath(path, src))
            if fault:
                faults.setdefault(fault, path)
        findings.update(f"src/{rel}: {fault}: {build.shown(path)}" for fault, path in faults.items())

    # Linkage: a use, or a weak definition that a strong one overrides, counts
    # where every definition of its symbol is one the file may not reach.
    table = symbols(list(build.objects), ["-g"]) | symbols(libs, ["-D"])
    defined, strong, uses = collections.defaultdict(set), collections.defaultdict(set), {}
    for path, syms in table.items():
        for sym, kind in syms:
            if kind not in "Uw":  # defined (w: a weak reference)
                defined[sym].add(path)
            if kind not in "UwWVu" and path in build.objects:  # not weak, nor GCC's unique inline statics
                strong[sym].add(path)
    for obj in [o for o in units if place(units[o])]:
        for sym, kind in table[obj]:
            if kind in "Uw":
                uses[obj, sym, "uses"] = defined[sym]
            elif kind in "WV":
                uses[obj, sym, "gives way to"] = strong[sym]

    mocs = {p for paths in uses.values() for p in paths if build.objects.get(p, "").endswith("/mocs_compilation.cpp")}
    owners = {m: [(d[3:-19], f) for d, f in answer or () if d.endswith("16staticMetaObjectE")]
              for (m, _), answer in parses(build, [(m, "staticMetaObject") for m in mocs], clang, cache).items()}

    def judge(rel, path, sym):
        """(breach or None, whether a contract may allow it, where it stands) of the definition of sym in path."""
        if path in libs:
            return fence(rel, "qt", ""), False, path
        if path in owners:  # moc's code stands where the class it was made for is declared
            head = next((h for inner, h in owners[path] if owned(sym, inner)), None)
            return fence(rel, "src", os.path.relpath(head, src)) if head else fence(rel, "made", ""), False, \
                head or build.objects[path]
        kind = build.kind(build.objects[path], qt)
        return fence(rel, kind, os.path.relpath(build.objects[path], src)), kind == "src", build.objects[path]

    found = {u: js for u, paths in uses.items() for js in [[judge(units[u[0]], p, u[1]) for p in sorted(paths)]]
             if js and all(j[0] for j in js)}
    names = dict(zip(found, subprocess.run(["c++filt"], input="\n".join(u[1] for u in found), capture_output=True,
                                           text=True).stdout.splitlines()))
    # A contract: a header the file entered and may reach declares what it
    # uses of src/. clang's AST filter takes a part of the qualified name: a
    # member's scope (a class's members in one parse) or the name, up to its
    # first template arguments (kr::Box of kr::Box<int>::Get() const).
    wanted = {}
    for u, js in found.items():
        if any(j[1] for j in js):
            name = re.split(r"[<(\[]", re.sub(r"^[a-zA-Z -]+ (for|to) ", "", names[u]))[0].split()[-1]
            wanted[u] = name.rpartition("::")[0] + "::" if "::" in name else name

    def holds(u, answer):  # a header it may not reach is a breach of its own
        entered = set(build.reached[u[0]])
        return answer is not None and declared(u[1], [d for d, f in answer if f in entered and f.endswith(".h")])

    # One file's parse answers for each file that entered the header it
    # found; a file whose use that leaves open is parsed itself.
    first = {}
    for u in sorted(wanted):
        first.setdefault(wanted[u], u[0])
    answers = parses(build, [(o, n) for n, o in first.items()], clang, cache)
    left = {u for u in wanted if not holds(u, answers[first[wanted[u]], wanted[u]])}
    answers.update(parses(build, list({(u[0], wanted[u]) for u in left}), clang, cache))
    for u, js in found.items():
        if u not in wanted or u in left and not holds(u, answers[u[0], wanted[u]]):
            findings.add(f"src/{units[u[0]]}: {js[0][0]}: {u[2]} {names[u]} of {build.shown(js[0][2])}"
                         + (" (clang could not parse the file)" if answers.get((u[0], wanted.get(u)), 0) is None
                            else ""))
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
    parser = argparse.ArgumentParser()
    for name in ("--build", "--root", "--qt", "--qt-libs", "--ninja", "--clang", "--graph"):
        parser.add_argument(name)
    args = parser.parse_args()
    build = Build(args.build, os.path.realpath(args.root), args.ninja)
    if args.graph:
        print("\n".join(graph(build, args.graph)))
        return 0
    # What clang parsed of each object, kept while the object stays as it was.
    cached = os.path.join(args.build, "tree-check-parses.json")
    cache = json.load(open(cached)) if os.path.exists(cached) else {}
    libs = list({real(p) for p in glob.glob(os.path.join(args.qt_libs, "libQt*.so*"))})
    findings = check(build, real(args.qt), libs, args.clang, cache)
    with open(cached, "w") as out:
        json.dump(cache, out)
    for finding in findings:
        print(finding)
    print(f"check_tree.py: {len(build.objects)} objects, {len(findings)} breaches of the fences")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
