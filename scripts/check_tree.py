#!/usr/bin/env python3
"""Checks every source file and header of the tree on what clang's front end saw.

    scripts/check_tree.py --build DIR [--qt DIR] [--own NAME]... [--batched TARGET]...
                          [--build-only OPTION]... [--jobs N] [--graph TOP] [--report FILE]
    scripts/check_tree.py --build DIR --root TREE --like SOURCE [--qt DIR] [--own NAME]...

The build compiles sources in batches (cmake/KRHelpers.cmake): several source
files of a target share one translation unit, and which files share a batch
changes as files come and go. Each source file (with its own command from
DIR/compile_commands.json) and each header (a one-line file that includes
it, with the command of the nearest source that read it) is parsed on its
own by clang (libclang, Debian's python3-clang-14). A header that a source
includes before anything else is parsed, or compiled by the build, with
that source. From what the parses saw, the check holds these rules, and
names the file and line of every breach:

  * Every source and header compiles on its own.
  * The layer rules below hold for every #include the preprocessor
    followed, whatever its spelling: the file reached is the real path of
    what the compiler opened, through macros, symlinks and any extension.
    The folders of the editor library and of the main program include one
    another without a cycle.
  * A name a source file declares at namespace scope for itself (a helper,
    a constant, a type, an alias, an unscoped enumerator, whatever its
    linkage) is declared so by no other source of its target and by no
    header the target reads: a call never binds to another file's helper.
    Names inside a named namespace that only this file opens are exempt, and
    so are the names given with --own (the batch source renames them).
  * No using-directive or using-declaration at namespace scope in a source
    file, except inside a namespace of its own.
  * A source file undefines every macro it defines, includes nothing while
    one is defined, undefines no macro it did not define, and has no
    #pragma or _Pragma: what it does to the preprocessor ends with it.
  * A class of a header holds no member or base of a type of an anonymous
    namespace (what GCC's -Wsubobject-linkage finds, which the batches turn
    off).

The second form checks a fixture tree TREE: its .cpp files are one target's
sources, its .h files its headers, all compiled with the command of SOURCE.
Results are kept in DIR/tree-check.json and reused while no file a parse read
has changed.
"""
import argparse
import collections
import concurrent.futures
import ctypes
import hashlib
import json
import os
import sys

import source_commands

try:
    from clang import cindex
except ImportError:  # Debian installs the bindings for its own Python only
    sys.path.append("/usr/lib/python3/dist-packages")
    from clang import cindex

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
# What a parse saw is kept only for the facts this very script reads.
with open(__file__, "rb") as _self:
    CACHE_VERSION = hashlib.sha1(_self.read()).hexdigest()
HEADER = (".h", ".hpp")
K = cindex.CursorKind
SCOPES = {K.NAMESPACE, K.LINKAGE_SPEC, K.UNEXPOSED_DECL}
NAMED = {K.FUNCTION_DECL: "function", K.FUNCTION_TEMPLATE: "function", K.VAR_DECL: "variable",
         K.CLASS_DECL: "type", K.STRUCT_DECL: "type", K.UNION_DECL: "type", K.ENUM_DECL: "type",
         K.CLASS_TEMPLATE: "type", K.TYPEDEF_DECL: "alias", K.TYPE_ALIAS_DECL: "alias",
         K.TYPE_ALIAS_TEMPLATE_DECL: "alias", K.NAMESPACE_ALIAS: "alias"}
USINGS = {K.USING_DIRECTIVE, K.USING_DECLARATION}
PARENTS = {K.NAMESPACE, K.TRANSLATION_UNIT, K.LINKAGE_SPEC, K.UNEXPOSED_DECL}
RECORDS = {K.CLASS_DECL, K.STRUCT_DECL, K.UNION_DECL, K.CLASS_TEMPLATE}

# The layers of src/. Below the main program stand the platform layer, the
# common helpers, the shared declarations and the two libraries; they never
# reach the main program, the declarations and helpers never reach the
# libraries, and the editor library never reaches the plug-in nor anyone
# else into its editor object's class. Logic folders include no Qt header.
# Inside the main program a folder includes only the folders below it
# (KRP_LAYERS, from the bottom), and a new folder gets its place here first.
BELOW_KRP = ("platform", "KRCommon", "Interface", "KREditor", "KRPlugin")
KRP_QT_FREE = ("Resources", "Commands", "Binding", "Zip", "Project", "Document", "View", "PaneModels",
               "ConfigModels")
KRP_LAYERS = KRP_QT_FREE + ("Panes", "Dialogs", "Frame", "App")
QT_ALLOWED = ("platform/qt/", "KREditor/Dialogs/", "KRPlugin/Dialogs/")


def under(path, folder):
    return path.startswith(folder.rstrip(os.sep) + os.sep)


def krp_folder(rel):
    parts = rel.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "KRP" else None


def layer_faults(rel, target, qt_header):
    """What an include of the file at src/rel that reached target (relative
    to src/, None outside it) breaks."""
    faults = []
    lower = rel.startswith(tuple(d + "/" for d in BELOW_KRP))
    folder = krp_folder(rel)
    qt_free = (lower or folder in KRP_QT_FREE) and not rel.startswith(QT_ALLOWED)
    if qt_header:
        return ["a logic folder includes a Qt header"] if qt_free else []
    if target is None:
        return []
    if target.startswith("../"):
        return ["includes a file outside the sources"] if lower or folder else []
    to_folder = krp_folder(target)
    if folder in KRP_LAYERS and to_folder:
        if folder in KRP_QT_FREE and to_folder in ("App", "Frame"):
            faults.append("a Qt-free folder of the main program includes App/ or Frame/")
        elif to_folder != folder and (to_folder not in KRP_LAYERS
                                      or KRP_LAYERS.index(to_folder) >= KRP_LAYERS.index(folder)):
            faults.append("includes a folder at or above its own in the main program's layers")
    elif folder in KRP_LAYERS and target.startswith("KRP/"):
        faults.append("includes a file beside the main program's folders, above them all")
    if lower and target.startswith("KRP/"):
        faults.append("includes a main-program header")
    if rel.startswith(("Interface/", "platform/", "KRCommon/")) and target.startswith(("KREditor/", "KRPlugin/")):
        faults.append("includes a library above it")
    if rel.startswith("KREditor/") and target.startswith("KRPlugin/"):
        faults.append("the editor library includes a plug-in header")
    if not rel.startswith("KREditor/") and target.startswith("KREditor/Coupler/"):
        faults.append("reaches into the editor object's class")
    return faults


# ---- what one parse saw ---------------------------------------------------------------------------

class Parse:
    """The facts of one translation unit that the rules read, as plain data."""

    def __init__(self, tu, main, ours):
        self.tu, self.main, self.ours = tu, main, ours
        self.real = {}
        self.facts = {"errors": [], "edges": [], "own": [], "opened": [], "usings": [], "directives": [],
                      "header_names": {}, "header_opened": [], "hidden": [], "first": None}

    def file_of(self, cursor):
        """(real path, 'part' or 'header') of a cursor's file of the tree, or
        (None, None). A part is the source file itself or a file it
        includes that is no header."""
        f = cursor.location.file
        if f is None:
            return None, None
        name = f.name
        if name not in self.real:
            real = os.path.realpath(name)
            kind = None
            if real == self.main or (self.main and self.ours(real) and not real.endswith(HEADER)):
                kind = "part"
            elif self.ours(real):
                kind = "header"
            self.real[name] = (real, kind)
        return self.real[name]

    def run(self):
        lib = cindex.conf.lib
        kept = []

        def visit(child, _parent, _data):
            kind = lib.clang_getCursorKind(child)
            if kind != 502 and not lib.clang_Location_isInSystemHeader(lib.clang_getCursorLocation(child)):
                child._tu = self.tu
                kept.append(child)
            return 1  # CXChildVisit_Continue

        lib.clang_visitChildren(self.tu.cursor, cindex.callbacks["cursor_visit"](visit), None)
        for cursor in kept:
            path, kind = self.file_of(cursor)
            if kind is None:
                continue
            if cursor.kind == K.INCLUSION_DIRECTIVE:
                reached = self.included(cursor)
                self.facts["edges"].append([path, cursor.location.line, cursor.spelling, reached])
            elif kind == "part":
                self.own_scope(cursor, path, ())
            else:
                self.header_scope(cursor, path, ())
        parts = {path for path, kind in self.real.values() if kind == "part"}
        for path in sorted(parts):
            self.directives(path)
        self.facts["errors"] = [self.diagnostic(d) for d in self.tu.diagnostics if d.severity >= 3][:5]
        return self.facts

    @staticmethod
    def included(cursor):
        """The real path of the file an include reached, or None when it
        reached none (the parse then reports the error)."""
        try:
            return os.path.realpath(cursor.get_included_file().name)
        except AssertionError:  # the bindings' way of saying there is none
            return None

    def diagnostic(self, d):
        f = d.location.file
        where = f"{os.path.relpath(os.path.realpath(f.name), ROOT)}:{d.location.line}: " if f else ""
        return where + d.spelling

    @staticmethod
    def inner(cursor, scope):
        """The scope inside a namespace: a named one adds its name, an
        anonymous or inline one hands its names to the scope around it."""
        if cursor.kind == K.NAMESPACE and cursor.spelling and not cindex.conf.lib.clang_Cursor_isInlineNamespace(cursor):
            return scope + (cursor.spelling,)
        return scope

    @staticmethod
    def names(cursor, named):
        """(name, line, kind) of what a declaration puts into its scope: its
        own name when named, and an unscoped enumeration's enumerators."""
        found = [(cursor.spelling, cursor.location.line, NAMED.get(cursor.kind, "name"))] if named else []
        if cursor.kind == K.ENUM_DECL and not cursor.is_scoped_enum():
            found += [(item.spelling, item.location.line, "enumerator") for item in cursor.get_children()]
        return found

    # A source's own names.
    def own_scope(self, cursor, path, scope):
        kind = cursor.kind
        if kind in SCOPES:
            inner = self.inner(cursor, scope)
            if inner != scope:
                first = cursor.canonical.location.file
                here = bool(first) and os.path.realpath(first.name) == path
                self.facts["opened"].append(["::".join(inner), path, cursor.location.line, here])
            for child in cursor.get_children():
                child_path, child_kind = self.file_of(child)
                if child_kind == "part":
                    self.own_scope(child, child_path, inner)
        elif kind in USINGS:
            text = " ".join(t.spelling for t in cursor.get_tokens()).replace(" :: ", "::").rstrip(" ;")
            self.facts["usings"].append([path, cursor.location.line, text, "::".join(scope)])
        elif kind in NAMED and self.new_here(cursor, path):
            for name, line, what in self.names(cursor, bool(cursor.spelling)):
                self.facts["own"].append([name, path, line, what, "::".join(scope)])

    def new_here(self, cursor, path):
        """Whether a declaration brings a new entity of this file: a
        definition, not a redeclaration or specialisation of another file's."""
        if cursor.kind in (K.FUNCTION_DECL, K.FUNCTION_TEMPLATE, K.VAR_DECL) or cursor.kind in RECORDS:
            if not cursor.is_definition():
                return False
        if cursor.semantic_parent is None or cursor.semantic_parent.kind not in PARENTS:
            return False
        first = cursor.canonical.location.file
        if first is None or os.path.realpath(first.name) != path:
            return False
        special = cindex.conf.lib.clang_getSpecializedCursorTemplate(cursor)
        return special is None or special.kind.is_invalid()

    # What a header declares for everyone.
    def header_scope(self, cursor, path, scope):
        kind = cursor.kind
        if kind in SCOPES:
            inner = self.inner(cursor, scope)
            if inner != scope:
                self.facts["header_opened"].append("::".join(inner))
            for child in cursor.get_children():
                self.header_scope(child, path, inner)
            return
        if kind in NAMED or kind == K.USING_DECLARATION:
            for name, line, _ in self.names(cursor, bool(cursor.spelling)):
                self.facts["header_names"].setdefault(name, f"{os.path.relpath(path, ROOT)}:{line}")
        if kind in RECORDS and cursor.is_definition():
            self.hidden_members(cursor, path)

    def hidden_members(self, record, path):
        for child in record.get_children():
            if child.kind in (K.FIELD_DECL, K.CXX_BASE_SPECIFIER):
                hidden = anonymous_type(child.type)
                if hidden:
                    self.facts["hidden"].append([path, child.location.line, record.spelling, hidden])
            elif child.kind in RECORDS and child.is_definition():
                self.hidden_members(child, path)

    # The preprocessor directives of a part, as clang's lexer reads them: a
    # directive is a '#' that begins a line, and its words the two tokens
    # after it, wherever a line continuation puts them.
    def directives(self, path):
        f = self.tu.get_file(path)
        extent = cindex.SourceRange.from_locations(cindex.SourceLocation.from_offset(self.tu, f, 0),
                                                   cindex.SourceLocation.from_offset(self.tu, f, os.path.getsize(path)))
        found, last_line, words, first = [], 0, None, None
        for token in self.tu.get_tokens(extent=extent):
            text, line = token.spelling, token.location.line
            if words is not None and len(words) < 4:
                words.append(text)
            elif text in ("#", "%:") and line > last_line:
                words = [path, line]
                found.append(words)
            if text == "_Pragma":
                found.append([path, line, "pragma", "_Pragma"])
            if first is None:
                first = words is not None
            last_line = token.extent.end.line
        self.facts["directives"] += found
        if path == self.main:
            # Whether the file's first words are an include: the header it
            # names is then compiled on its own with the file.
            self.facts["first"] = bool(first and len(found[0]) > 2 and found[0][2] == "include")


def anonymous_type(t, depth=0):
    """The name of a type of an anonymous namespace that t uses, or None."""
    t = t.get_canonical()
    for _ in range(8):
        inner = t.get_pointee()
        if inner.kind == cindex.TypeKind.INVALID:
            inner = t.element_type if t.kind in (cindex.TypeKind.CONSTANTARRAY,) else None
        if inner is None or inner.kind == cindex.TypeKind.INVALID:
            break
        t = inner.get_canonical()
    decl = t.get_declaration()
    parent = decl if decl.kind != K.NO_DECL_FOUND else None
    while parent is not None and parent.kind != K.TRANSLATION_UNIT:
        if parent.kind == K.NAMESPACE and not parent.spelling:
            return decl.spelling
        parent = parent.semantic_parent
    if depth < 4:
        for i in range(max(0, t.get_num_template_arguments())):
            found = anonymous_type(t.get_template_argument_type(i), depth + 1)
            if found:
                return found
    return None


def parse(job):
    """Parses one job on its own: (facts, the files it read)."""
    kind, path, folder, args, skip_bodies, tree = job
    lib = cindex.conf.lib
    for name, argtypes, restype in (("clang_Location_isInSystemHeader", [cindex.SourceLocation], ctypes.c_int),
                                    ("clang_Cursor_isInlineNamespace", [cindex.Cursor], ctypes.c_uint)):
        getattr(lib, name).argtypes, getattr(lib, name).restype = argtypes, restype
    build = os.path.realpath(folder)
    fixtures = os.path.join(ROOT, "tests", "fixtures")

    def ours(real):
        """A file of the tree: not what the build made, and in the real tree
        not the fixture trees of the checks' own tests."""
        if tree != ROOT:
            return under(real, tree)
        return under(real, tree) and not under(real, build) and not under(real, fixtures)

    options = cindex.TranslationUnit.PARSE_DETAILED_PROCESSING_RECORD
    if skip_bodies:
        options |= cindex.TranslationUnit.PARSE_SKIP_FUNCTION_BODIES
    unsaved = None
    main = path
    if kind == "header":
        main = os.path.join(folder, "alone-" + os.path.basename(path) + ".cpp")
        unsaved = [(main, f'#include "{path}"\n')]
    try:
        # Warnings are the build's business; here only what stops a file
        # from compiling on its own counts.
        tu = cindex.Index.create().parse(main, args=["-working-directory", folder] + args + ["-Wno-everything"],
                                         unsaved_files=unsaved, options=options)
    except cindex.TranslationUnitLoadError as error:
        return {"errors": [f"clang could not parse it: {error}"]}, []
    facts = Parse(tu, path if kind == "source" else None, ours).run()
    read = {path} | {os.path.realpath(i.include.name) for i in tu.get_includes()}
    return facts, sorted(read)


# ---- the jobs -------------------------------------------------------------------------------------

def command_args(entry):
    """A compile command's arguments for a parse: no compiler, no output, no
    input file."""
    args, out, skip = source_commands.arguments(entry), [], False
    source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    for arg in args[1:]:
        if skip:
            skip = False
        elif arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif arg not in ("-c", "-MD", "-MMD") and not source_commands.same_file(entry["directory"], arg, source):
            out.append(arg)
    return out


def target_of(entry):
    """The target a compile command builds for, from where its object goes."""
    args = source_commands.arguments(entry)
    out = args[args.index("-o") + 1] if "-o" in args[:-1] else ""
    return out.split("CMakeFiles/")[-1].split(".dir/")[0] if ".dir/" in out else "?"


def tree_jobs(build, build_only, batched_targets):
    """(sources {path: (folder, args, target, proven, batched)}, headers
    [path]) of the tree. The sources of the targets compiled in batches
    keep the rules of a batch, whatever the size of the batches. A source
    the build compiles on its own (alone in its target, or the first of its
    batch) is proven to compile so: its parse skips the function bodies."""
    firsts, batched = set(), set()
    for batch in source_commands.batch_files(build):
        files = source_commands.batch_sources(batch)
        firsts.update(files[:1])
        batched.update(files)
    sources = {}
    real_build = os.path.realpath(build)
    fixtures = os.path.join(ROOT, "tests", "fixtures")
    for entry in source_commands.source_entries(build, build_only):
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if under(path, ROOT) and not under(path, real_build) and not under(path, fixtures):
            target = target_of(entry)
            proven = path in firsts or path not in batched
            sources[path] = (entry["directory"], command_args(entry), target, proven, target in batched_targets)
    tops = {os.path.relpath(p, ROOT).split(os.sep)[0] for p in sources}
    headers = []
    for top in sorted(tops):
        for here, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs[:] = [d for d in dirs if os.path.join(here, d) not in (real_build, fixtures)]
            headers += [os.path.join(here, f) for f in files if f.endswith(HEADER)]
    return sources, sorted(headers)


def fixture_jobs(build, tree, like):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = {os.path.realpath(os.path.join(e["directory"], e["file"])): e for e in json.load(f)}
    entry = entries[os.path.realpath(like)]
    args = ["-I", tree, "-I", os.path.join(tree, "src")] + command_args(entry)
    sources, headers = {}, []
    for here, _, files in os.walk(tree):
        for name in files:
            path = os.path.join(here, name)
            if name.endswith(".cpp"):
                sources[path] = (entry["directory"], args, os.path.basename(tree), False, True)
            elif name.endswith(HEADER):
                headers.append(path)
    return sources, sorted(headers)


def nearest(path, sources, readers):
    """The source whose command a header takes: of those whose parse read
    it, else of all, the nearest in the tree."""
    folder = os.path.dirname(path)
    return min(readers or sources, key=lambda s: (-len(os.path.commonpath([folder, os.path.dirname(s)])), s))


class Cache:
    """Facts of earlier parses, reused while nothing they read has changed
    (each read file's time and size as the parse saw them)."""

    def __init__(self, path):
        self.path, self.entries, self.stamps, self.files = path, {}, {}, []
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
            if data.get("version") == CACHE_VERSION:
                self.entries, self.files = data["entries"], data["files"]
        except (OSError, ValueError, KeyError):
            pass
        self.index = {tuple(f): i for i, f in enumerate(self.files)}

    def file(self, path):
        """The number of a file, as it stands now, in the table of files."""
        key = (path, *(self.stamp(path) or [None, None]))
        if key not in self.index:
            self.index[key] = len(self.files)
            self.files.append(list(key))
        return self.index[key]

    def stamp(self, path):
        if path not in self.stamps:
            try:
                s = os.stat(path)
                self.stamps[path] = [s.st_mtime_ns, s.st_size]
            except OSError:
                self.stamps[path] = None
        return self.stamps[path]

    @staticmethod
    def key(job):
        return json.dumps(job[:5])

    def get(self, job):
        entry = self.entries.get(self.key(job))
        if entry is None:
            return None
        read = [self.files[i] for i in entry["read"]]
        if all(self.stamp(p) == [t, s] for p, t, s in read):
            return entry["facts"], [p for p, _, _ in read]
        return None

    def put(self, job, facts, read):
        if not facts.get("errors"):
            self.entries[self.key(job)] = {"facts": facts, "read": [self.file(p) for p in read]}

    def save(self, keep):
        self.entries = {k: v for k, v in self.entries.items() if k in keep}
        used = sorted({i for entry in self.entries.values() for i in entry["read"]})
        renumber = {old: new for new, old in enumerate(used)}
        for entry in self.entries.values():
            entry["read"] = [renumber[i] for i in entry["read"]]
        with open(self.path + ".new", "w", encoding="utf-8") as f:
            json.dump({"version": CACHE_VERSION, "files": [self.files[i] for i in used], "entries": self.entries}, f)
        os.replace(self.path + ".new", self.path)


def run_jobs(jobs, cache, workers):
    """{path: (facts, the files its parse read)} of the jobs, and how many
    were parsed anew."""
    results, todo = {}, []
    for job in jobs:
        found = cache.get(job) if cache else None
        if found is None:
            todo.append(job)
        else:
            results[job[1]] = found
    if todo:
        with concurrent.futures.ProcessPoolExecutor(max_workers=workers) as pool:
            for job, (facts, read) in zip(todo, pool.map(parse, todo, chunksize=1)):
                results[job[1]] = (facts, read)
                if cache:
                    cache.put(job, facts, read)
    return results, len(todo)


# ---- the rules ------------------------------------------------------------------------------------

def rel(path):
    return os.path.relpath(path, ROOT) if under(path, ROOT) else path


def check(sources, results, tree, build, qt, own_names):
    findings = []
    for path, facts in sorted(results.items()):
        for error in sorted(set(facts.get("errors", []))):
            findings.append(f"{rel(path)}: does not compile on its own: {error}")
    findings += check_layers(results, tree, build, qt)
    findings += check_cycles(folder_graph(results, tree))
    findings += check_names(sources, results, own_names)
    findings += check_preprocessor(sources, results)
    hidden = {(p, line, rec, t) for facts in results.values() for p, line, rec, t in facts.get("hidden", [])}
    findings += [f"{rel(p)}:{line}: class {rec} of a header holds a type of an anonymous namespace: {t}"
                 for p, line, rec, t in sorted(hidden)]
    return findings


def check_layers(results, tree, build, qt):
    src = os.path.join(tree, "src")
    qt = os.path.realpath(qt) if qt else None
    edges = {tuple(e) for facts in results.values() for e in facts.get("edges", [])}
    files = {e[0] for e in edges} | set(results)
    findings = set()
    for path in files:
        folder = krp_folder(os.path.relpath(path, src)) if under(path, src) else None
        if folder and folder not in KRP_LAYERS:
            findings.add(f"{os.path.relpath(path, src)}: a folder of the main program outside its layer order "
                         "(scripts/check_tree.py)")
    for path, line, spelled, reached in edges:
        if reached is None or not under(path, src):
            continue
        here = os.path.relpath(path, src)
        # What the build made (the code generators' output) is no file of the
        # tree, wherever the build folder lies.
        made = build is not None and under(reached, build)
        target = os.path.relpath(reached, src) if under(reached, tree) and not made else None
        for fault in layer_faults(here, target, bool(qt and under(reached, qt))):
            findings.add(f"{here}:{line}: {fault}: {spelled} reaches {rel(reached)}")
    return sorted(findings)


def folder_graph(results, tree):
    """{folder: {folder: an include that leads there}} between the folders
    (two levels below src/) of each part of src/."""
    src, graph = os.path.join(tree, "src"), collections.defaultdict(dict)
    for facts in results.values():
        for path, line, _, reached in facts.get("edges", []):
            if reached and under(path, src) and under(reached, src):
                start, end = (os.path.relpath(p, src).split("/")[:2] for p in (path, reached))
                if len(start) == len(end) == 2 and start[0] == end[0] and start != end:
                    graph["/".join(start)].setdefault("/".join(end), f"{os.path.relpath(path, src)}:{line}")
    return graph


def check_cycles(graph):
    """A cycle between the folders of the editor library or of the main
    program, whose folders stand in an order (Tarjan's strongly connected
    components)."""
    graph = {a: ends for a, ends in graph.items() if a.startswith(("KREditor/", "KRP/"))}
    index, low, stack, found = {}, {}, [], []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        for nxt in graph.get(node, {}):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            part = stack[stack.index(node):]
            del stack[stack.index(node):]
            if len(part) > 1:
                through = [f"{graph[a][b]}" for a in sorted(part) for b in sorted(graph[a]) if b in part]
                found.append(f"the folders {', '.join(sorted(part))} include one another: {', '.join(through)}")

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def check_names(sources, results, own_names):
    findings = []
    by_target = collections.defaultdict(list)
    for path, (_, _, target, _, batched) in sources.items():
        if batched and path in results:
            by_target[target].append(path)
    for target, paths in sorted(by_target.items()):
        header_names, public, openers = {}, set(), collections.defaultdict(set)
        for path in paths:
            facts = results[path]
            for name, where in facts.get("header_names", {}).items():
                header_names.setdefault(name, where)
            public.update(facts.get("header_opened", []))
            for scope, part, _, here in facts.get("opened", []):
                openers[scope].add(part if here else None)

        def own_scope(scope, part):
            """Whether scope, or a namespace around it, only this part opens."""
            names = scope.split("::") if scope else []
            return any("::".join(names[:k]) not in public and openers["::".join(names[:k])] == {part}
                       for k in range(1, len(names) + 1))

        places = collections.defaultdict(dict)
        for path in paths:
            facts = results[path]
            for name, part, line, kind, scope in facts.get("own", []):
                if name not in own_names and not own_scope(scope, part):
                    places[name].setdefault(part, (line, kind))
            for part, line, text, scope in facts.get("usings", []):
                if not own_scope(scope, part):
                    findings.append(f"{rel(part)}:{line}: {text} at namespace scope reaches the files after it in "
                                    "a batch")
        for name, where in sorted(places.items()):
            if len(where) > 1:
                spots = ", ".join(f"{rel(p)}:{line}" for p, (line, _) in sorted(where.items()))
                findings.append(f"{name} is declared for itself by more than one file of {target}: {spots}")
            if name in header_names:
                findings += [f"{rel(p)}:{line}: {kind} {name} of this file is named like a declaration of "
                             f"{header_names[name]}" for p, (line, kind) in sorted(where.items())]
    return sorted(set(findings))


def check_preprocessor(sources, results):
    findings = set()
    for path in (p for p, source in sources.items() if source[4]):
        defined = {}
        for part, line, *words in results.get(path, {}).get("directives", []):
            what = words[0] if words else ""
            name = words[1] if len(words) > 1 else ""
            where = f"{rel(part)}:{line}"
            if what == "define":
                defined.setdefault(name, line)
            elif what == "undef" and name not in defined:
                findings.add(f"{where}: undefines {name}, a macro it did not define")
            elif what == "undef":
                del defined[name]
            elif what in ("include", "include_next", "import"):
                for macro in defined:
                    findings.add(f"{where}: includes a file while its macro {macro} is defined: the file is read "
                                 "so for the rest of the batch")
            elif what == "pragma":
                text = "_Pragma" if name == "_Pragma" else "#" + " ".join(words)
                findings.add(f"{where}: a pragma in a source file stays in force for the files after it in a "
                             f"batch: {text}")
        for macro, line in defined.items():
            findings.add(f"{rel(path)}:{line}: macro {macro} is not undefined at the end of the file")
    return sorted(findings)


def covered(sources, results):
    """The headers that a source parsed or compiled on its own includes
    before anything else: they were compiled on their own with it."""
    found = set()
    for path in sources:
        facts = results[path][0] if path in results else {}
        if facts.get("first") and not facts.get("errors"):
            firsts = [e for e in facts.get("edges", []) if e[0] == path]
            if firsts and firsts[0][3]:
                found.add(firsts[0][3])
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--root", help="a fixture tree to check in place of the tree")
    parser.add_argument("--like", help="the source whose command a fixture tree's files take")
    parser.add_argument("--qt", help="the folder that holds Qt's headers")
    parser.add_argument("--own", action="append", default=[], help="a name every file may declare for itself")
    parser.add_argument("--batched", action="append", default=[], help="a target compiled in batches")
    parser.add_argument("--build-only", action="append", default=[], help="an option the compile commands leave out")
    parser.add_argument("--report", help="a file that gets the findings too")
    parser.add_argument("--graph", metavar="TOP", help="also print the include graph between the folders of src/TOP")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("KR_JOBS", 0)) or len(os.sched_getaffinity(0)))
    args = parser.parse_args()
    build = os.path.realpath(args.build)

    if args.root:
        tree = os.path.realpath(args.root)
        sources, headers = fixture_jobs(build, tree, args.like)
        cache = None
    else:
        tree = ROOT
        sources, headers = tree_jobs(build, args.build_only, set(args.batched))
        cache = Cache(os.path.join(build, "tree-check.json"))
    jobs = [("source", p, folder, a, proven, tree) for p, (folder, a, _, proven, _) in sorted(sources.items())]
    results, parsed = run_jobs(jobs, cache, args.jobs)
    done, readers = covered(sources, results), collections.defaultdict(list)
    for path, (_, read) in results.items():
        for header in read:
            readers[header].append(path)
    header_jobs = []
    for path in headers:
        real = os.path.realpath(path)
        if real not in done:
            folder, a = sources[nearest(path, sources, readers.get(real))][:2]
            header_jobs.append(("header", path, folder, a, False, tree))
    header_results, header_parsed = run_jobs(header_jobs, cache, args.jobs)
    results.update(header_results)
    if cache and (parsed or header_parsed or len(cache.entries) != len(jobs) + len(header_jobs)):
        cache.save({Cache.key(j) for j in jobs + header_jobs})
    results = {path: facts for path, (facts, _) in results.items()}

    # A fixture tree may lie in the build folder: all of it is the tree.
    findings = check(sources, results, tree, None if args.root else build, args.qt, set(args.own))
    if args.graph:
        for start, ends in sorted(folder_graph(results, tree).items()):
            if start.startswith(args.graph + "/"):
                print(f"{start} -> {', '.join(sorted(ends))}")
    for finding in findings:
        print(finding)
    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in findings))
    print(f"{len(sources)} sources and {len(header_jobs)} headers checked on their own "
          f"({parsed + header_parsed} parsed, the rest unchanged), {len(headers) - len(header_jobs)} headers with "
          f"the source that includes them first; {len(findings)} finding(s)")
    if findings:
        print("The rules: README, \"Compiled in batches\"")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
