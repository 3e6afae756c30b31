#!/usr/bin/env python3
"""Holds the fences between the folders of src/ (README, "Compiled file by file") on the records a finished
build DIR of TREE (cmake/KRTreeCheck.cmake) writes; prints each breach, and fails on any. --graph TOP prints
the graph between the folders of src/TOP. Every libQt* in --qt-libs is Qt.

    scripts/check_tree.py --build DIR --root TREE --qt DIR --qt-libs DIR --ninja NINJA --clang CLANG [--graph TOP]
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
LOWER = ("platform", "KRCommon", "Interface")
REACH = {"platform": ("platform",), "KRCommon": LOWER, "Interface": LOWER, "KREditor": LOWER + ("KREditor",),
         "KRPlugin": LOWER + ("KREditor", "KRPlugin"), "KRP": LOWER + ("KREditor", "KRPlugin", "KRP")}
# The folders in rows, from the bottom: a folder reaches only folders of the rows below its own. The files
# beside them stand below them all in the libraries (export macros), above them all in the program (main.cpp).
ROWS = {"KREditor": (("Lzw", "Md5", "LinkMessage", "Comment", "Ui"), ("Xml", "Password"), ("Model",), ("Binding",),
                     ("Convert",), ("Coupler",), ("Lists",), ("Edit", "Draw", "Online"), ("Commands",),
                     ("Dialogs",)),
        "KRPlugin": (("Instructions",), ("Custom",), ("Settings",), ("Link", "Parameter"), ("Commands",),
                     ("Dialogs",)),
        "KRP": tuple((f,) for f in ("Resources", "Commands", "Binding", "Zip", "Project", "Document", "View",
                                    "PaneModels", "ConfigModels", "Panes", "Dialogs", "Frame", "App"))}
BESIDE = {"KREditor": -1, "KRPlugin": -1, "KRP": 99}
QT_FOLDERS = ("platform/qt", "KREditor/Dialogs", "KRPlugin/Dialogs", "KRP/Panes", "KRP/Dialogs", "KRP/Frame", "KRP/App")


def under(path, folder):
    return path.startswith(folder + "/")


@lru_cache(maxsize=None)
def place(rel):
    """(top folder, row or None) of the file at src/rel; None where the fences do not know it."""
    parts = rel.split("/")
    if parts[0] not in REACH or len(parts) < 2:
        return None
    if parts[0] not in ROWS:
        return parts[0], None
    rows = [i for i, row in enumerate(ROWS[parts[0]]) if parts[1] in row]
    return (parts[0], BESIDE[parts[0]]) if len(parts) == 2 else (parts[0], rows[0]) if rows else None


@lru_cache(maxsize=None)
def fence(rel, kind, target):
    """What the file at src/rel breaks by reaching target (relative to src/) of a kind: 'src', 'qt', 'tree'
    (outside src/), 'made' (generated outside src/), 'system' or 'foreign'; None where it may."""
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
    if here[0] == there[0] in ROWS and (rel.count("/") > 1 and rel.split("/")[1]) != \
            (target.count("/") > 1 and target.split("/")[1]):
        if there[1] == here[1]:
            return "reaches a folder of its own row"
        if there[1] > here[1]:
            return "reaches a folder above its own"


# Mangled names (the Itanium C++ ABI), read as far as a contract needs: each reader takes the name and where
# to start and gives where it ended; a form it does not know (a local name, an expression) raises ValueError.
def word(s, i):  # a source name: its length, then its letters
    n = re.compile(r"\d+").match(s, i)
    return n.end() + int(n[0]), s[n.end():n.end() + int(n[0])]


def past(s, i, ch="_"):
    return s.index(ch, i) + 1


def unqualified(s, i):
    """(end, name): name None for an operator, a constructor or a destructor."""
    c, d = s[i], s[i + 1:i + 2]
    if c.isdigit():
        j, n = word(s, i)
    elif c in "CD" or c.islower():  # CI: a constructor inheriting one, cv: a conversion, each with its type
        j, n = typ(s, i + 3) if d == "I" else typ(s, i + 2) if c + d == "cv" else i + 2, None
    else:
        raise ValueError(s)
    while s.startswith("B", j):  # ABI tags
        j = word(s, j + 1)[0]
    return j, n


def name(s, i):
    """(end, parts) of the <name> at s[i:]: each part (start, end, name)."""
    nested, parts, j = s[i] == "N", [], i + (s[i] == "N")
    while nested and s[j] in "rVKRO":
        j += 1
    while True:
        start = j
        if s[j] == "S" or s[j] == "T" and nested:  # std::, an abbreviation of the standard's, a substitution
            j, names = (j + 2, ["std" if s[j + 1] == "t" else None]) if s[j + 1].islower() else (past(s, j), [None])
        else:
            j, n = unqualified(s, j)
            names = [n]
        j = args(s, j) if s[j:j + 1] == "I" else j
        parts += [(start, j, n) for n in names]
        if nested and s[j] == "E" or not nested and names != ["std"]:
            return j + nested, parts


def typ(s, i):
    """The end of the type at s[i:]."""
    c, d = s[i], s[i + 1:i + 2]
    if c in "vwbcahstijlmxynofdegz":
        return i + 1
    if c in "rVKPROCG" or c + d == "Dp":
        return typ(s, i + 1 + (c == "D"))
    if c == "F":
        j = i + 1
        while s[j] != "E" and not (s[j] in "RO" and s[j + 1] == "E"):
            j = typ(s, j)
        return past(s, j, "E")
    if c in "AM":
        return typ(s, past(s, i + 1) if c == "A" else typ(s, i + 1))
    if c == "T":  # a template's parameter
        j = past(s, i)
        return args(s, j) if s[j:j + 1] == "I" else j
    return name(s, i)[0]


def args(s, i):
    """The end of the template arguments at s[i:] (I ... E)."""
    i += 1
    while s[i] != "E":
        i = args(s, i) if s[i] == "J" else typ(s, i) if s[i] != "L" else past(s, typ(s, i + 1), "E")
    return i + 1


THUNK = re.compile(r"_ZT(?:c(?:hn?\d+_|vn?\d+_n?\d+_)|)(?:hn?\d+_|vn?\d+_n?\d+_)")  # its call offsets


@lru_cache(maxsize=None)
def read(sym):
    """(what sym stands for, its class's parts, its name's parts), None where it cannot be read whole: a
    class's vtable, VTT, construction vtable, type information ('class', its parts); the mangled name of a
    function or variable (a thunk, guard, thread-local wrapper or initialisation of it; a constructor or
    destructor as the complete one)."""
    if not sym.startswith("_Z"):  # a name of C's, or a variable of the global scope
        return sym, (), [(None, None, sym)]
    s, thunk = sym, THUNK.match(sym)
    at = thunk.end() if thunk else 4 if s[:4] in ("_ZTV", "_ZTT", "_ZTI", "_ZTS", "_ZTC", "_ZTH", "_ZTW", "_ZGV") else 2
    try:
        end, parts = name(s, at)
        if s[:4] == "_ZTC":  # the class, where it stands, and the base's in it
            end = name(s, past(s, end))[0]
        while end < len(s) and s[:4] not in ("_ZTV", "_ZTT", "_ZTI", "_ZTS", "_ZTC"):  # a function's types
            end = typ(s, end)
        if end != len(s):
            raise ValueError(s)
    except (ValueError, IndexError, AttributeError):
        return None
    (a, b, n), cls = parts[-1], tuple(s[p[0]:p[1]] for p in parts[:-1])
    if s[:4] in ("_ZTV", "_ZTT", "_ZTI", "_ZTS", "_ZTC"):
        return ("class", cls + (s[a:b],)), cls + (s[a:b],), parts
    if len(parts) == 1 and b == len(s) and s[a].isdigit():  # a variable of the global scope
        return n, cls, parts
    whole = s[a:b] if n else re.sub(r"^(CI?)[2-5]|^D[02-5]", lambda m: m[0][:-1] + "1", s[a:b])
    return s[at:a] + whole + s[b:], cls, parts


class Build:
    """What the build compiled (each file on its own), entered, read first, generated, archived and linked."""

    def __init__(self, build, root, ninja):
        self.build, self.root, self.src = real(build), root, os.path.join(root, "src")
        self.objects, self.commands, self.header_objects, forced = {}, {}, set(), {}
        for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
            obj, given = self.path(re.search(r" -o (\S+)", entry["command"])[1]), entry["file"]
            src = os.path.join(real(os.path.join(entry["directory"], os.path.dirname(given))), os.path.basename(given))
            if "/Unity/unity_" in src:
                sys.exit(f"check_tree.py: {src} compiles a batch of sources: the plain build compiles each alone")
            if under(src, os.path.join(self.build, "headers")):  # a header's one-include source
                src = real(os.path.join(os.path.dirname(src), re.match(r'#include "(.*)"', open(src).read())[1]))
                self.header_objects.add(obj)
            self.objects[obj], self.commands[obj] = src, entry
            # What the command reads before the source: its -imacros files, then its -include files, in order.
            forced[obj] = sorted(((k, real(os.path.join(entry["directory"], f))) for k, f in re.findall(
                r" -(include|imacros) (\S+)", entry["command"])), key=lambda f: f[0] == "include")
        self.reached, out = collections.defaultdict(list), None
        deps = subprocess.run([ninja, "-C", build, "-t", "deps"], capture_output=True, text=True).stdout
        for line in deps.splitlines():
            if line.startswith("    "):
                self.reached[out].append(real(os.path.join(self.build, line[4:])))
            elif line:
                out = self.path(line.split(": #deps")[0])
        if any(o not in self.reached for o in self.objects):
            sys.exit(f"check_tree.py: {sum(o not in self.reached for o in self.objects)} objects not built yet: "
                     "build first")
        for obj, files in forced.items():  # a precompiled header leaves these out of the compiler's list
            self.reached[obj] += [f for _, f in files if f not in self.reached[obj]]
        # A header compiled with nothing before it: by its one-include source, or where a command reads it
        # (-include) before the source and after nothing but what every command of its target reads first.
        self.alone, targets = {self.objects[o] for o in self.header_objects}, collections.defaultdict(list)
        for obj in self.objects:
            targets[obj.partition(".dir/")[0]].append(obj)
        for objs in targets.values():
            common = set.intersection(*({f for _, f in forced[o]} for o in objs))
            self.alone.update(f for o in objs for n, (k, f) in enumerate(forced[o])
                              if k == "include" and {g for _, g in forced[o][:n]} <= common)
        # What moc and rcc wrote for each target, by their own records.
        self.made, self.mocs = set(), set()
        for info in {i for t in targets for i in glob.glob(t + "_autogen.dir/*Info.json")}:
            r = json.load(open(info))
            if "OUTPUT_NAME" in r:  # rcc's
                self.made.add(real(os.path.join(r["BUILD_DIR"], r["OUTPUT_CHECKSUM"], r["OUTPUT_NAME"])))
                continue
            cache = open(r["PARSE_CACHE_FILE"]).read() if os.path.exists(r["PARSE_CACHE_FILE"]) else ""
            self.mocs.add(real(r["MOC_COMPILATION_FILE"]))  # moc's: for all headers, and what sources include
            self.made.update(real(os.path.join(r["BUILD_DIR"], h[2])) for h in r["HEADERS"] if h[2])
            self.made.update(real(os.path.join(r["INCLUDE_DIR"], m)) for m in re.findall(r"^ mi.:(.*)$", cache, re.M))
        self.made |= self.mocs
        # The archives the build makes, with the objects their commands put in them, and what ships: the links
        # that leave their maps.
        self.archives, self.links = {}, {}
        for entry in json.loads(subprocess.run([ninja, "-C", build, "-t", "compdb"], capture_output=True,
                                               text=True).stdout):
            made, mapped = (re.search(p, entry["command"]) for p in (r"\bar qc (\S+) ([^&]*)", r"-Map=([^,\s]+)"))
            if made:
                self.archives[self.path(made[1])] = [self.path(o) for o in made[2].split()]
            if mapped:
                self.links[self.path(entry["output"])] = (self.path(mapped[1]), entry["command"])

    def path(self, path):
        return os.path.normpath(os.path.join(self.build, path))

    def shown(self, path):
        return os.path.relpath(path, self.root) if under(path, self.root) else path

    @lru_cache(maxsize=None)
    def kind(self, path, qt):
        path = path if under(path, self.build) else real(path)
        for what, within in (("qt", qt), ("src", self.src), ("made", self.build), ("tree", self.root)):
            if under(path, within):
                return what
        return "system" if under(path, "/usr") else "foreign"


class Link:
    """A link's map: its inputs, libraries, archives' members, the symbols it made, its cross references."""

    def __init__(self, build, path, command):
        head, _, table = open(path).read().partition("\nCross Reference Table\n")
        loaded = [build.path(p) for p in re.findall(r"^LOAD (.+)$", head, re.M)]
        self.build, self.inputs = build, set(loaded)
        self.libraries = [real(p) for p in loaded if re.search(r"\.so(\.|$)", p)]
        self.members = {(build.path(a), m) for a, m in re.findall(r"(\S+\.a)\(([^)\s]+)\)", head)}
        self.made = {s: re.findall(r"[A-Za-z_.$][\w.$@]*", e) for s, e in
                     re.findall(r"^ +0x\w+ +(?:PROVIDE \()?([^\s.=][^\s=]*) = (.*)$", head, re.M)}
        self.wraps = set(re.findall(r"-?-wrap[=,\s]+([^,\s]+)", command))
        self.refs = {m[0]: (m[1] + m[2]).split() for m in re.findall(r"^(\S+) *(\S*)((?:\n +\S+)*)", table, re.M)}

    def files(self, listed):
        """The objects an archive's member came from (by the archive's command), or the file named."""
        member = re.fullmatch(r"(.+\.a)\((.+)\)", listed)
        return member and [o for o in self.build.archives.get(self.build.path(member[1]), ())
                           if os.path.basename(o) == member[2]] or [self.build.path(listed)]

    def objects(self):
        members = {o for archive, member in self.members for o in self.files(f"{archive}({member})")}
        return {p for p in self.inputs if p.endswith(".o")} | members

    def bound(self, sym):
        """The symbol a use of sym refers to in this link, after its wraps."""
        return "__wrap_" + sym if sym in self.wraps else \
            sym[7:] if sym.startswith("__real_") and sym[7:] in self.wraps else sym


def symbols(paths, options, only=None):
    """{path: [(symbol, type)]} of nm's answer for each file (of the symbols only names), read in parallel."""
    def run(chunk):  # a shared library's version tag off
        out = subprocess.run(["nm", "-A", "-P", *options, *chunk], capture_output=True, text=True).stdout
        return [f for f in re.findall(r"^(.+?): ([^ @]+)\S* (\w)", out, re.M) if only is None or f[1] in only]

    found = collections.defaultdict(list)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        step = len(paths) // os.cpu_count() + 1  # each nm costs more to start than to read a few files
        for chunk in pool.map(run, [paths[i:i + step] for i in range(0, len(paths), step)]):
            for path, sym, kind in chunk:
                found[path].append((sym, kind))
    return found


def parses(build, wanted, clang, cache):
    """{(object, name): [(mangled name, file where declared, a macro's where used)] of each declaration whose
    qualified name holds name in clang's parse of the object's source, None where it could not parse it}."""
    def run(job):
        obj, name = job
        stamp = os.stat(obj).st_mtime_ns  # the build compiles it again when its command or its files change
        if cache.get(f"{obj} {name}", [None])[0] != stamp:
            entry, command = build.commands[obj], shlex.split(build.commands[obj]["command"])
            out = subprocess.run([clang] + command[1:] + ["-fsyntax-only", "-w", "-Xclang", "-ast-dump=json",
                                 "-Xclang", f"-ast-dump-filter={name}"], cwd=entry["directory"], capture_output=True,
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
    src, findings = build.src, set()
    units = {o: s[len(src) + 1:] for o, s in build.objects.items() if under(s, src)}
    links = {out: Link(build, path, command) for out, (path, command) in build.links.items()}
    for out, link in links.items():  # what ships: every object a link took, every file it read
        for path in sorted(link.objects() | link.inputs):
            source = build.objects.get(path)
            if not (build.kind(path, qt) == "system" or path in links or path in build.archives or source and (
                    source in build.made or under(source, src) and source.endswith(".cpp")
                    and path not in build.header_objects)):
                made = f", compiled from {build.shown(source)}" if source else ""
                findings.add(f"{build.shown(out)}: links {build.shown(path)}{made}: what ships is compiled from "
                             "sources of src/ (.cpp) and what moc and rcc wrote")
    for obj, source in build.objects.items():
        faults, rel = {}, units.get(obj)  # each fence named once, with the first file entered for it
        for i, path in enumerate(build.reached[obj]):
            kind = build.kind(path, qt)
            if kind == "src" and not path.endswith(".h") and path != source:
                findings.add(f"{build.shown(source)}: enters {build.shown(path)}: of src/, a compile enters only "
                             "headers (.h) and the source it compiles")
            if kind == "made" and i and path not in build.made:
                findings.add(f"{build.shown(source)}: enters {build.shown(path)}: of the build folder, a compile "
                             "enters only what moc and rcc wrote")
            if rel and place(rel) and kind != "made" and fence(rel, kind, path[len(src) + 1:]):
                faults.setdefault(fence(rel, kind, path[len(src) + 1:]), path)
        findings.update(f"src/{rel}: {fault}: {build.shown(path)}" for fault, path in faults.items())
        if rel and not place(rel):
            findings.add(f"src/{rel}: a folder of src/ that the fences do not know")
    for path in {p for o in build.objects for p in build.reached[o] if p.endswith(".h")} - build.alone:
        if build.kind(path, qt) in ("src", "tree"):
            findings.add(f"{build.shown(path)}: compiled on its own nowhere: no command reads it before anything "
                         "else, and it has no one-include source (cmake/KRTreeCheck.cmake)")

    # Linkage: a use, or a weak definition a strong one takes the place of, by the definition each link bound it
    # to; one left to the loader by each in what ships, else in the libraries and src/, else in any object.
    homes, uses, later, kinds, index = (collections.defaultdict(c) for c in (list, set, list, str, set))
    for link in links.values():
        for obj in link.objects():
            homes[obj].append(link)

    def learn(found):
        for path, syms in found.items():
            for sym, kind in syms:
                kinds[path, sym] = kind
                if kind not in "Uw":  # defined (w: a weak reference)
                    index[sym].add(path)

    def chosen(link, sym, seen=()):
        """What the link bound sym to: the object its cross references name first if that defines it, else the
        first library it read that does; for a symbol it made, what that stands for."""
        if sym in link.made and sym not in seen:
            return {p for s in link.made[sym] for p in chosen(link, s, seen + (sym,))}
        found = {p for p in (link.files(link.refs[sym][0]) if link.refs.get(sym) else ())
                 if kinds.get((p, sym), "T") not in "Uw" and p not in links}
        for path in [] if found else link.libraries:
            found = chosen(links[path], sym, seen + (path,)) if path in links and path not in seen else \
                {path} if kinds.get((path, sym), "U") not in "Uw" else set()
            if found:
                break
        return found

    table = symbols(sorted(set(units) | set(homes)), ["-g"])
    learn(table)
    learn(symbols(sorted({p for link in links.values() for p in link.libraries if p not in links} | set(libs)),
                  ["-D", "--defined-only"], {link.bound(s) if link else s for o in units for s, k in table[o]
                                             if k in "Uw" for link in homes[o] or [None]}))
    for obj in [o for o in units if place(units[o])]:
        for (sym, kind), link in ((s, ln) for s in table[obj] for ln in homes[obj] or [None]):
            if kind in "Uw":
                bound = link.bound(sym) if link else sym
                found = link and chosen(link, bound) or {p for ln in links.values() for p in chosen(ln, bound)}
                uses[obj, sym, "uses"] |= found or index[bound]
                if not (found or index[bound] or re.match(r"__|_[A-Y]", bound)):
                    later[bound].append((obj, sym, "uses"))  # the linker's and the runtime's names aside
            elif kind in "WV":  # not GCC's unique inline statics, which never give way
                uses[obj, sym, "gives way to"] |= {p for p in (chosen(link, sym) if link else index[sym])
                                                   if p != obj and kinds.get((p, sym), "T") not in "UwWVu"}
    learn(symbols([o for o in build.objects if o not in table], ["-g"], set(later)) if later else {})
    for sym, keys in later.items():
        for key in keys:
            uses[key] |= index[sym]

    mocs = [(m, "staticMetaObject") for m in set().union(*uses.values()) if build.objects.get(m) in build.mocs]
    owners = {m: [(read(d)[1], f) for d, f in answer or () if read(d)]
              for (m, _), answer in parses(build, mocs, clang, cache).items()}

    def judge(rel, path, sym):
        """(breach or None, whether a contract may allow it, where it stands) of the definition of sym in path."""
        if real(path) in libs:
            return fence(rel, "qt", ""), False, path
        if path in owners:  # moc's code stands where the class it was made for is declared
            head = next((h for cls, h in owners[path] if read(sym) and read(sym)[1] == cls), None)
            return fence(rel, "src", head[len(src) + 1:]) if head else fence(rel, "made", ""), False, \
                head or build.objects[path]
        source = build.objects.get(path, path)
        return fence(rel, build.kind(source, qt), source[len(src) + 1:]), build.kind(source, qt) == "src", source

    found = {u: bad for u, paths in uses.items()
             for bad in [[j for j in (judge(units[u[0]], p, u[1]) for p in sorted(paths)) if j[0]]] if bad}
    names = dict(zip(found, subprocess.run(["c++filt"], input="\n".join(u[1] for u in found), capture_output=True,
                                           text=True).stdout.splitlines()))
    # A contract: a header the file entered and may reach declares what it uses, by its mangled name, which
    # clang's filter finds by the name of its outermost scope (its members in one parse), else its own.
    wanted = {u: read(u[1])[2][0][2] or "operator" for u, bad in found.items()
              if all(j[1] for j in bad) and read(u[1]) and read(u[1])[2]}

    def holds(u, answer):  # a declaration in a header it entered (one it may not reach is a breach of its own)
        got, entered = read(u[1]), set(build.reached[u[0]])
        return any(read(d) and (read(d)[1] == got[0][1] if got[0][0] == "class" else read(d)[0] == got[0])
                   for d, f in answer or () if f in entered and f.endswith(".h"))

    # One file's parse answers for each file that entered the header it found; one it leaves open is parsed.
    first = {}
    for u in sorted(wanted):
        first.setdefault(wanted[u], u[0])
    answers = parses(build, [(o, n) for n, o in first.items()], clang, cache)
    left = {u for u in wanted if not holds(u, answers[first[wanted[u]], wanted[u]])}
    answers.update(parses(build, list({(u[0], wanted[u]) for u in left}), clang, cache))
    for u, bad in found.items():
        if u not in wanted or u in left and not holds(u, answers[u[0], wanted[u]]):
            findings.add(f"src/{units[u[0]]}: {bad[0][0]}: {u[2]} {names[u]} of {build.shown(bad[0][2])}"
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
    cached = os.path.join(args.build, "tree-check-parses.json")  # kept while the object parsed stays as it was
    cache = json.load(open(cached)) if os.path.exists(cached) else {}
    findings = check(build, real(args.qt), {real(p) for p in glob.glob(os.path.join(args.qt_libs, "libQt*.so*"))},
                     args.clang, cache)
    json.dump(cache, open(cached, "w"))
    print("\n".join(findings + [f"check_tree.py: {len(build.objects)} objects, {len(findings)} breaches of the "
                                 "fences"]))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
