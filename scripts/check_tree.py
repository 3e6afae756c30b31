#!/usr/bin/env python3
"""Checks every source file and header of the tree on what the compilers saw.

    scripts/check_tree.py --build DIR [--qt DIR] [--own NAME]... [--batched TARGET]...
                          [--build-only OPTION]... [--jobs N] [--graph TOP] [--report FILE]
    scripts/check_tree.py --build DIR --root TREE --like SOURCE [--arg ARG]... [--made DIR]
                          [--cache FILE] [--qt DIR] [--own NAME]...

The build compiles sources in batches (cmake/KRHelpers.cmake), and which
files share one changes as files come and go. So each source (with its own
command from DIR/compile_commands.json) and each header not included first
by a source (with the command of the nearest source that read it) is parsed
on its own by clang (libclang, Debian's python3-clang-14), and each source
run through the build compiler's preprocessor. From their answers the check
holds the rules of README, "Compiled in batches", and names the file and
line of every breach. The second form checks a fixture tree as one target
compiled in batches, each folder's sources a batch, with the command of
SOURCE and each ARG; files under --made count as generated. What each parse
saw is kept in DIR/tree-check.json (or FILE) and reused while every file it
read is unchanged and its command is the same.
"""
import argparse
import collections
import concurrent.futures
import ctypes
import functools
import hashlib
import json
import os
import re
import subprocess
import sys

import source_commands

try:
    from clang import cindex
except ImportError:  # Debian installs the bindings for its own Python only
    sys.path.append("/usr/lib/python3/dist-packages")
    from clang import cindex

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
# Files stand still while the check runs: each path is resolved once.
real_path = functools.lru_cache(maxsize=None)(os.path.realpath)
FIXTURES = os.path.join(ROOT, "tests", "fixtures")
# What a parse saw is kept only for the facts this very script reads.
with open(__file__, "rb") as _self:
    CACHE_VERSION = hashlib.sha1(_self.read()).hexdigest()
HEADER = (".h", ".hpp")
# The system's folders (and any a fixture tree names with --system).
SYSTEM = ["/usr"]
HIDDEN = "(anonymous namespace)"
K, T = cindex.CursorKind, cindex.TypeKind
NAMED = {K.FUNCTION_DECL: "function", K.FUNCTION_TEMPLATE: "function", K.VAR_DECL: "variable",
         K.CLASS_DECL: "type", K.STRUCT_DECL: "type", K.UNION_DECL: "type", K.ENUM_DECL: "type",
         K.CLASS_TEMPLATE: "type", K.CLASS_TEMPLATE_PARTIAL_SPECIALIZATION: "type", K.TYPEDEF_DECL: "alias",
         K.TYPE_ALIAS_DECL: "alias", K.TYPE_ALIAS_TEMPLATE_DECL: "alias", K.NAMESPACE_ALIAS: "alias"}
# What a kind of cursor must be to be what it says: libclang 14 shows a
# `using enum` as an enumeration with no type.
TYPED = {K.ENUM_DECL: (T.ENUM,), K.CLASS_DECL: (T.RECORD,), K.STRUCT_DECL: (T.RECORD,), K.UNION_DECL: (T.RECORD,)}
MEMBERS = {K.CXX_METHOD, K.CONSTRUCTOR, K.DESTRUCTOR, K.CONVERSION_FUNCTION}
QUIET = {K.STATIC_ASSERT, K.INCLUSION_DIRECTIVE, K.MACRO_DEFINITION, K.MACRO_INSTANTIATION}
USINGS = {K.USING_DIRECTIVE, K.USING_DECLARATION}
SCOPES = {K.NAMESPACE, K.TRANSLATION_UNIT, K.LINKAGE_SPEC, K.UNEXPOSED_DECL}
RECORDS = {K.CLASS_DECL, K.STRUCT_DECL, K.UNION_DECL, K.CLASS_TEMPLATE, K.CLASS_TEMPLATE_PARTIAL_SPECIALIZATION}

# The fences of src/ (README, "Layout"): the top folders each may reach.
# From the bottom: the platform layer; the shared declarations and the common
# helpers; the editor library; the plug-in; the main program. Only the editor
# library reaches its editor object's class. Inside the main program a folder
# reaches only the folders below it (KRP_LAYERS, from the bottom) and
# nothing beside them; the files beside them (main.cpp) stand above them
# all. Only the folders of QT_FOLDERS reach Qt. A folder the tables do not
# name is a finding.
LOWER = ("platform", "KRCommon", "Interface")
REACH = {"platform": ("platform",), "KRCommon": LOWER, "Interface": LOWER, "KREditor": LOWER + ("KREditor",),
         "KRPlugin": LOWER + ("KREditor", "KRPlugin"), "KRP": LOWER + ("KREditor", "KRPlugin", "KRP")}
KRP_LAYERS = ("Resources", "Commands", "Binding", "Zip", "Project", "Document", "View", "PaneModels", "ConfigModels",
              "Panes", "Dialogs", "Frame", "App")
QT_FOLDERS = ("platform/qt/", "KREditor/Dialogs/", "KRPlugin/Dialogs/", "KRP/Panes/", "KRP/Dialogs/", "KRP/Frame/",
              "KRP/App/")


def under(path, folder):
    return bool(folder) and path.startswith(folder.rstrip(os.sep) + os.sep)


def system(path):
    return any(under(path, folder) for folder in SYSTEM)


def place(rel):
    """(top folder, the main program's folder or '' beside them) of the file
    at src/rel, or None where the fences do not know it."""
    parts = rel.split("/")
    if parts[0] not in REACH or len(parts) < 2:
        return None
    if parts[0] != "KRP":
        return parts[0], None
    if len(parts) == 2:
        return "KRP", ""
    return ("KRP", parts[1]) if parts[1] in KRP_LAYERS else None


def fence(rel, kind, target):
    """What the file at src/rel breaks by reaching target: a path relative
    to src/ (kind 'src'), or of kind 'qt', 'tree' (the tree outside src/) or
    'foreign' (outside the tree and the system's folders)."""
    here = place(rel)
    if kind != "src":
        qt = rel.startswith(QT_FOLDERS) or here == ("KRP", "")
        return {"qt": None if qt else "a logic folder includes a Qt header",
                "tree": "includes a file outside the sources",
                "foreign": "includes a file outside the tree and the system's folders"}[kind]
    there = place(target)
    if there is None:
        return "reaches a folder the fences do not know"
    if there[0] not in REACH[here[0]]:
        return f"{here[0]}/ may not reach {there[0]}/"
    if target.startswith("KREditor/Coupler/") and here[0] != "KREditor":
        return "reaches into the editor object's class"
    if here[0] == there[0] == "KRP" and here[1] and here[1] != there[1]:
        if there[1] == "":
            return "includes a file beside the main program's folders, above them all"
        if KRP_LAYERS.index(there[1]) > KRP_LAYERS.index(here[1]):
            return "includes a folder above its own in the main program's layers"
    return None


# ---- what one parse saw ---------------------------------------------------------------------------

# The headers this worker has read in this run, and those whose table the
# cache holds: each header is read once.
REPORTED = set()


class Parse:
    """The facts of one translation unit that the rules read, as plain data."""

    def __init__(self, tu, main, ours):
        self.tu, self.main, self.ours = tu, main, ours
        self.real = {}
        self.facts = {"errors": [], "edges": [], "own": [], "opened": [], "usings": [], "unknown": [],
                      "special": [], "headers": {}, "first": None, "preprocessor": []}

    def file_of(self, cursor):
        """(real path, 'part', 'header' or 'system') of a cursor's file, or
        (None, None). A part is the source file itself or a file of the tree
        it includes that is no header."""
        f = cursor.location.file
        if f is None:
            return None, None
        if f.name not in self.real:
            real = real_path(f.name)
            part = real == self.main or (self.main and self.ours(real) and not real.endswith(HEADER))
            self.real[f.name] = (real, "part" if part else "system" if system(real) else "header")
        return self.real[f.name]

    def run(self):
        lib, kept, files = cindex.conf.lib, [], {}
        handle = cindex.c_object_p()
        # A header is read once a run: the declarations of one this worker or
        # the cache has read are passed over by their file's handle, without
        # a look at each.
        reporting = set()

        def visit(child, _parent, _data):
            lib.clang_getInstantiationLocation(lib.clang_getCursorLocation(child), ctypes.byref(handle), None, None,
                                               None)
            key = ctypes.cast(handle, ctypes.c_void_p).value
            if key not in files:
                child._tu = self.tu
                path, kind = self.file_of(child)
                files[key] = kind is not None and (kind == "part" or path not in REPORTED)
                if files[key] and kind != "part":
                    reporting.add(path)
            if files[key] or lib.clang_getCursorKind(child) == K.INCLUSION_DIRECTIVE.value:
                child._tu = self.tu
                kept.append(child)
            return 1  # CXChildVisit_Continue

        lib.clang_visitChildren(self.tu.cursor, cindex.callbacks["cursor_visit"](visit), None)
        firsts = {}
        for cursor in kept:
            path, kind = self.file_of(cursor)
            if cursor.kind == K.INCLUSION_DIRECTIVE:
                if kind not in (None, "system"):
                    self.facts["edges"].append([path, cursor.location.line, cursor.spelling, self.included(cursor)])
                if path and self.ours(path) and path not in firsts:
                    firsts[path] = self.first_include(cursor)
            elif kind == "part":
                self.own_scope(cursor, path, ())
            else:
                self.header_scope(cursor, path, (), self.ours(path))
        REPORTED.update(reporting)
        for path in reporting:
            self.table(path)
        # The header the source includes before anything else, and the one
        # that includes so in turn, and so on: each compiled on its own.
        self.facts["first"], at = [], self.main
        while firsts.get(at) and firsts[at][1] not in self.facts["first"]:
            at = firsts[at][1]
            self.facts["first"].append(at)
        self.opened = {(real_path(i.source.name), real_path(i.include.name))
                       for i in self.tu.get_includes() if i.source}
        self.system_edges()
        where = lambda d: f"{rel(real_path(d.location.file.name))}:{d.location.line}: " if d.location.file else ""
        self.facts["errors"] = [where(d) + d.spelling for d in self.tu.diagnostics if d.severity >= 3][:5]
        return self.facts

    def first_include(self, cursor):
        """(line, the file reached) of a file's first include when nothing
        but comments and #pragma once stands before it, else None."""
        start = cursor.extent.start
        before = cindex.SourceRange.from_locations(cindex.SourceLocation.from_offset(self.tu, start.file, 0), start)
        words = [t.spelling for t in self.tu.get_tokens(extent=before)
                 if t.extent.start.offset < start.offset and t.kind != cindex.TokenKind.COMMENT]
        return (start.line, self.included(cursor)) if words in ([], ["#", "pragma", "once"]) else None

    def system_edges(self):
        """The system's headers lead nowhere but to Qt and to themselves; in
        case one does lead on, what it opened beyond them is an edge of its
        own."""
        opened = collections.defaultdict(set)
        for source, include in self.opened:
            opened[source].add(include)
        for start in sorted({e[3] for e in self.facts["edges"] if e[3] and system(e[3])}):
            seen, todo = {start}, [start]
            while todo:
                for nxt in opened.get(todo.pop(), ()):
                    if nxt not in seen:
                        seen.add(nxt)
                        if system(nxt):
                            todo.append(nxt)
                        else:
                            self.facts["edges"].append([start, 0, "", nxt])

    @staticmethod
    def included(cursor):
        """The real path of the file an include reached, or None (an error)."""
        try:
            return real_path(cursor.get_included_file().name)
        except AssertionError:  # the bindings' way of saying there is none
            return None

    @staticmethod
    def inner(cursor, scope):
        """The scope inside a namespace: a named one adds its name, an
        anonymous or inline one hands its names to the scope around it."""
        inline = cindex.conf.lib.clang_Cursor_isInlineNamespace(cursor)
        return scope + (cursor.spelling,) if cursor.kind == K.NAMESPACE and cursor.spelling and not inline else scope

    @staticmethod
    def names(cursor):
        """(name, kind) of what a declaration puts into its scope: its own
        name when named, and an unscoped enumeration's enumerators."""
        found = [(cursor.spelling, NAMED.get(cursor.kind, "namespace"))] if cursor.spelling else []
        if cursor.kind == K.ENUM_DECL and not cursor.is_scoped_enum():
            found += [(item.spelling, "enumerator") for item in cursor.get_children()]
        return found

    @staticmethod
    def context(cursor):
        """Whether an unexposed declaration holds declarations of the scope
        around it, as an extern "C" block does (libclang 14 does not expose
        one): a declaration of it is one of the scope's."""
        return cursor.kind == K.UNEXPOSED_DECL and any(
            child.kind in NAMED and child.semantic_parent == cursor for child in cursor.get_children())

    def first_here(self, cursor, path):
        first = cursor.canonical.location.file
        return first is not None and real_path(first.name) == path

    # What a source puts at namespace scope.
    def own_scope(self, cursor, path, scope):
        kind, line, where = cursor.kind, cursor.location.line, "::".join(scope)
        if kind in (K.NAMESPACE, K.LINKAGE_SPEC) or self.context(cursor):
            inner = self.inner(cursor, scope)
            if inner != scope:
                here = self.first_here(cursor, path)
                self.facts["opened"].append(["::".join(inner), path, line, here])
                if here:
                    self.facts["own"].append([cursor.spelling, path, line, "namespace", where])
            for child in cursor.get_children():
                child_path, child_kind = self.file_of(child)
                if child_kind == "part":
                    self.own_scope(child, child_path, inner)
        elif kind in USINGS:
            text = " ".join(t.spelling for t in cursor.get_tokens()).replace(" :: ", "::").rstrip(" ;")
            self.facts["usings"].append([path, line, text, where])
        elif kind in QUIET or (kind in MEMBERS | set(NAMED) and cursor.semantic_parent.kind not in SCOPES):
            pass  # no name of its own: a member defined out of its class, an assertion, the preprocessor's
        elif kind not in NAMED or cursor.type.kind not in TYPED.get(kind, (cursor.type.kind,)):
            text = " ".join(t.spelling for t in cursor.get_tokens())[:80]
            self.facts["unknown"].append([path, line, f"{kind.name.lower()} {cursor.spelling!r}: {text}", where])
        elif self.specialised(cursor, path, line, where):
            pass
        elif self.first_here(cursor, path):
            for name, what in self.names(cursor):
                self.facts["own"].append([name, path, line, what, where])

    def specialised(self, cursor, path, line, where):
        """Whether a declaration specialises or instantiates a template; one
        of another file's for no type of this file's own is a fact."""
        template = cindex.conf.lib.clang_getSpecializedCursorTemplate(cursor)
        if template is None or template.kind.is_invalid():
            return False
        if not self.first_here(template, path):
            holder = cursor if cursor.kind in (K.FUNCTION_DECL, K.VAR_DECL) else cursor.type
            args = [holder.get_template_argument_type(i) for i in range(max(0, holder.get_num_template_arguments()))]
            if not any(self.owns(t, path, 0) for t in args):
                self.facts["special"].append([path, line, cursor.type.spelling or cursor.spelling, where])
        return True

    def owns(self, t, path, depth):
        """Whether a type names a type this file declares first."""
        t = t.get_canonical()
        while t.get_pointee().kind != T.INVALID or t.kind in (T.CONSTANTARRAY, T.INCOMPLETEARRAY):
            t = (t.get_pointee() if t.get_pointee().kind != T.INVALID else t.element_type).get_canonical()
        decl = t.get_declaration()
        if not decl.kind.is_invalid() and self.first_here(decl, path):
            return True
        return depth < 4 and any(self.owns(t.get_template_argument_type(i), path, depth + 1)
                                 for i in range(max(0, t.get_num_template_arguments())))

    # What a header declares for everyone, and what its classes hold.
    def table(self, path):
        """[{name: line}, [[line, class, type]...]] of a header: the names it
        declares at namespace scope (a namespace's ending in "::"), and the
        members and bases of its classes that mention a hidden type."""
        return self.facts["headers"].setdefault(path, [{}, []])

    def header_scope(self, cursor, path, scope, ours):
        kind = cursor.kind
        if kind in (K.NAMESPACE, K.LINKAGE_SPEC) or self.context(cursor):
            inner = self.inner(cursor, scope)
            if inner != scope:  # a namespace's name ends in "::"
                self.table(path)[0].setdefault("::".join(inner) + "::", cursor.location.line)
            for child in cursor.get_children():
                self.header_scope(child, path, inner, ours)
            return
        if kind.is_declaration() and kind not in MEMBERS | USINGS - {K.USING_DECLARATION} and \
                cursor.semantic_parent.kind in SCOPES:
            for name, _ in self.names(cursor):
                full = "::".join(scope + (name,))
                self.table(path)[0].setdefault(full, cursor.location.line)
        if ours and kind in RECORDS and cursor.is_definition() and HIDDEN not in cursor.type.get_canonical().spelling:
            self.hidden_members(cursor, path)

    def hidden_members(self, record, path):
        for child in record.get_children():
            if child.kind in RECORDS and child.is_definition():
                self.hidden_members(child, path)
                continue
            t = child.underlying_typedef_type if child.kind in (K.TYPEDEF_DECL, K.TYPE_ALIAS_DECL) else child.type
            spelled = t.get_canonical().spelling if t.kind != T.INVALID else ""
            if HIDDEN in spelled:
                self.table(path)[1].append([child.location.line, record.spelling, spelled])


# What the preprocessor's output says, line by line as grep -n numbers it: a
# line marker, a macro defined or undefined, a pragma.
DIRECTIVE = re.compile(r'^(\d+):(?:# (\d+) "((?:[^"\\]|\\.)*)"([ \d]*)|#(define|undef) (\w+).*|(#pragma .*))$', re.M)


def preprocess(path, folder, args, compiler, ours):
    """[[file, line, what, word]...]: what the build compiler's preprocessor
    did in the source and the files of the tree it includes that are no
    headers, from its output (-E -dD: every #define, #undef and pragma that
    took effect, a marker at each file entered) and, for the source's own
    macros, those defined at the end (-E -dM: a pop_macro shows there)."""
    def run(dump):
        cc = subprocess.Popen([compiler, "-E", dump, "-w"] + args + [path], cwd=folder, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
        grep = subprocess.run(["grep", "-n", "^#"], stdin=cc.stdout, capture_output=True, text=True, errors="replace")
        return grep.stdout if cc.wait() == 0 else None

    out = run("-dD")
    if out is None:
        return [[path, 0, "failed", ""]]
    found, current, own, base, shown, entered, begun = [], None, False, (0, 0), {}, [], False
    for m in DIRECTIVE.finditer(out):
        at = int(m[1])
        here = base[1] + at - base[0]
        if m[2]:
            name, flags = re.sub(r"\\(.)", r"\1", m[3]), m[4].split()
            full = real_path(os.path.join(folder, name))
            # A file is known by where it was entered, not by the name a
            # marker gives it: #line can give it any name.
            if "1" in flags:
                if own and not name.startswith("<"):
                    found.append([current, here, "include", full])
                entered.append((current, own))
                current, own = full, not name.startswith("<") and (full == path or (ours(full) and not
                                                                                     full.endswith(HEADER)))
            elif "2" in flags and entered:
                current, own = entered.pop()
            elif not begun:  # the compiler's own start: the source, its folder, <built-in>, <command-line>
                current, own = full, full == path
                begun = full == path and int(m[2]) > 0
            base = (at + 1, int(m[2]))
            continue
        if own:
            found.append([current, here] + (["pragma", m[7]] if m[7] else [m[5], m[6]]))
        if m[5]:
            shown[m[6]] = m[5] == "define"
    # What the directives leave of the source's own macros against what is
    # defined at the end: a pop_macro can bring one back.
    own = {word for _, _, what, word in found if what == "define"}
    if own:
        ends = {m[6] for m in DIRECTIVE.finditer(run("-dM") or "") if m[5]} & own
        found += [[path, 0, "pragma-made", name] for name in sorted(ends ^ {n for n in own if shown.get(n)})]
    return found


def parse(job):
    """Parses one job on its own: (facts, the files it read)."""
    kind, path, folder, args, skip_bodies, tree, made, compiler = job
    lib = cindex.conf.lib
    lib.clang_Cursor_isInlineNamespace.argtypes = [cindex.Cursor]
    lib.clang_Cursor_isInlineNamespace.restype = ctypes.c_uint

    def ours(real):
        """A file of the tree: not what the build made, and in the real tree
        not the fixture trees of the checks' own tests."""
        return under(real, tree) and not under(real, made) and not (tree == ROOT and under(real, FIXTURES))

    options = cindex.TranslationUnit.PARSE_DETAILED_PROCESSING_RECORD
    if skip_bodies:
        options |= cindex.TranslationUnit.PARSE_SKIP_FUNCTION_BODIES
    main = os.path.join(folder, "alone-" + os.path.basename(path) + ".cpp") if kind == "header" else path
    unsaved = [(main, f'#include "{path}"\n')] if kind == "header" else None
    try:
        # Warnings are the build's business; here only what stops a file
        # from compiling on its own counts.
        tu = cindex.Index.create().parse(main, args=["-working-directory", folder] + args + ["-Wno-everything"],
                                         unsaved_files=unsaved, options=options)
    except cindex.TranslationUnitLoadError as error:
        return {"errors": [f"clang could not parse it: {error}"]}, []
    seen = Parse(tu, path if kind == "source" else None, ours)
    facts = seen.run()
    if kind == "source":
        facts["preprocessor"] = preprocess(path, folder, args, compiler, ours)
    return facts, sorted({path} | {include for _, include in seen.opened})


def start_worker(known):
    REPORTED.update(known)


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


def sources_of(entries, batches, batched_targets):
    """{path: (folder, args, target, proven, batched, compiler)} of the
    sources of compile entries. A source the build compiles on its own
    (alone in its target, or the first of its batch) is proven to compile
    so, and its parse skips the function bodies. The sources of the targets
    compiled in batches keep the rules of a batch, whatever their size."""
    firsts, batched, sources = {b[0] for b in batches if b}, {f for b in batches for f in b}, {}
    for entry in entries:
        path, target = real_path(os.path.join(entry["directory"], entry["file"])), target_of(entry)
        sources[path] = (entry["directory"], command_args(entry), target, path in firsts or path not in batched,
                         target in batched_targets, source_commands.arguments(entry)[0])
    return sources


def tree_jobs(build, build_only, batched_targets):
    """(sources, headers [path]) of the tree."""
    real_build = os.path.realpath(build)
    entries = [e for e in source_commands.source_entries(build, build_only)
               if under(real_path(os.path.join(e["directory"], e["file"])), ROOT) and
               not any(under(real_path(os.path.join(e["directory"], e["file"])), f) for f in (real_build, FIXTURES))]
    batches = [source_commands.batch_sources(b) for b in source_commands.batch_files(build)]
    sources = sources_of(entries, batches, batched_targets)
    headers = []
    for top in sorted({os.path.relpath(p, ROOT).split(os.sep)[0] for p in sources}):
        for here, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs[:] = [d for d in dirs if os.path.join(here, d) not in (real_build, FIXTURES)]
            headers += [os.path.join(here, f) for f in files if f.endswith(HEADER)]
    return sources, sorted(headers)


def fixture_jobs(build, tree, like, extra):
    """The jobs of a fixture tree, as of one target compiled in batches:
    each folder's sources a batch in the order of their names, each
    compiled with the command of like."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entry = {real_path(os.path.join(e["directory"], e["file"])): e for e in json.load(f)}[real_path(like)]
    args = source_commands.arguments(entry)
    batches, headers = [], []
    for here, dirs, files in os.walk(tree):
        dirs.sort()
        batches.append([os.path.join(here, n) for n in sorted(files) if n.endswith(".cpp")])
        headers += [os.path.join(here, n) for n in files if n.endswith(HEADER)]
    entries = [{"directory": entry["directory"], "file": path, "arguments": args[:1] + ["-I", tree, "-I", f"{tree}/src"]
                + [path if source_commands.same_file(entry["directory"], a, real_path(like)) else a for a in args[1:]]
                + extra} for b in batches for path in b]
    return sources_of(entries, batches, {target_of(entry)}), sorted(headers)


def nearest(path, sources, readers):
    """The source whose command a header takes: of those whose parse read
    it, else of all, the nearest in the tree."""
    folder = os.path.dirname(path)
    return min(readers or sources, key=lambda s: (-len(os.path.commonpath([folder, os.path.dirname(s)])), s))


class Cache:
    """Facts of earlier parses, reused while nothing they read has changed
    (each read file's time and size as the parse saw them) and their command
    is the same; and the names each header declares, while it is unchanged."""

    def __init__(self, path):
        self.path, self.entries, self.stamps, self.files, self.headers = path, {}, {}, [], {}
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
            if data.get("version") == CACHE_VERSION:
                self.entries, self.files = data["entries"], data["files"]
                self.headers = {int(i): names for i, names in data["headers"].items()}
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
            s = os.stat(path) if os.path.exists(path) else None
            self.stamps[path] = s and [s.st_mtime_ns, s.st_size]
        return self.stamps[path]

    def current(self, i):
        path, *stamp = self.files[i]
        return self.stamp(path) == stamp

    def header_tables(self):
        """{header: its table (Parse.table)} of the headers unchanged since read."""
        return {self.files[i][0]: names for i, names in self.headers.items() if self.current(i)}

    @staticmethod
    def key(job):
        return json.dumps(job[:5])

    def get(self, job):
        entry = self.entries.get(self.key(job))
        if entry is None or not all(self.current(i) for i in entry["read"]):
            return None
        return entry["facts"], [self.files[i][0] for i in entry["read"]]

    def put(self, job, facts, read):
        if not facts.get("errors"):
            self.entries[self.key(job)] = {"facts": facts, "read": [self.file(p) for p in read]}

    def save(self, keep, tables):
        self.entries = {k: v for k, v in self.entries.items() if k in keep}
        self.headers = {self.file(header): table for header, table in tables.items()}
        used = sorted({i for entry in self.entries.values() for i in entry["read"]})
        renumber = {old: new for new, old in enumerate(used)}
        for entry in self.entries.values():
            entry["read"] = [renumber[i] for i in entry["read"]]
        headers = {renumber[i]: names for i, names in self.headers.items() if i in renumber}
        with open(self.path + ".new", "w", encoding="utf-8") as f:
            json.dump({"version": CACHE_VERSION, "files": [self.files[i] for i in used], "entries": self.entries,
                       "headers": headers}, f)
        os.replace(self.path + ".new", self.path)


def run_jobs(jobs, cache, workers, tables):
    """{path: (facts, the files its parse read)} of the jobs, and how many
    were parsed anew; tables ({header: Parse.table}) gets what the new
    parses read of the headers."""
    results, todo = {}, []
    for job in jobs:
        found = cache.get(job) if cache else None
        if found is None:
            todo.append(job)
        else:
            results[job[1]] = found
    if todo:
        with concurrent.futures.ProcessPoolExecutor(max_workers=workers, initializer=start_worker,
                                                    initargs=(frozenset(tables),)) as pool:
            for job, (facts, read) in zip(todo, pool.map(parse, todo, chunksize=1)):
                tables.update(facts.pop("headers", {}))
                if cache:
                    cache.put(job, facts, read)
                results[job[1]] = (facts, read)
    return results, len(todo)


# ---- the rules ------------------------------------------------------------------------------------

def rel(path):
    return os.path.relpath(path, ROOT) if under(path, ROOT) else path


def check(sources, results, reads, tables, tree, made, qt, own_names):
    findings = []
    for path, facts in sorted(results.items()):
        for error in sorted(set(facts.get("errors", []))):
            findings.append(f"{rel(path)}: does not compile on its own: {error}")
    findings += check_layers(results, tree, made, qt)
    findings += check_cycles(folder_graph(results, tree))
    findings += check_names(sources, results, reads, tables, own_names)
    findings += check_preprocessor(sources, results)
    read = {p for files in reads.values() for p in files}
    findings += [f"{rel(p)}:{line}: class {rec} of a header holds a type of an anonymous namespace: {t}"
                 for p, (_, hidden) in sorted(tables.items()) if p in read for line, rec, t in hidden]
    return findings


def check_layers(results, tree, made, qt):
    """Each file of src/ against every file it reaches, through any chain of
    the includes every parse saw, each breach named once, at the first
    include of the file that leads to it."""
    src = os.path.join(tree, "src")
    graph = collections.defaultdict(set)
    for facts in results.values():
        for path, line, spelled, reached in facts.get("edges", []):
            if reached:
                graph[path].add((line, spelled, reached))
    files = {p for p in set(graph) | set(results) | {e[2] for ends in graph.values() for e in ends} if under(p, src)}

    @functools.lru_cache(maxsize=None)
    def kind(path):
        for what, folder in (("qt", qt), ("src", src), ("made", made), ("tree", tree)):
            if under(path, folder):
                return what
        return "system" if system(path) else "foreign"

    @functools.lru_cache(maxsize=None)
    def closure(start):
        seen, todo = {start}, [start]
        while todo:
            node = todo.pop()
            for _, _, nxt in graph.get(node, ()) if kind(node) != "qt" else ():
                if nxt not in seen:
                    seen.add(nxt)
                    todo.append(nxt)
        return frozenset(seen)

    @functools.lru_cache(maxsize=None)
    def breach(here, target):
        what = kind(target)
        return what not in ("made", "system") and fence(here, what, os.path.relpath(target, src))

    findings = {}
    for path in sorted(files):
        here = os.path.relpath(path, src)
        if place(here) is None:
            findings[here] = f"{here}: a folder of src/ that the fences do not know (scripts/check_tree.py)"
            continue
        edges = sorted(graph.get(path, ()))
        for target in sorted(frozenset().union(*(closure(e[2]) for e in edges))):
            fault = breach(here, target)
            if fault:  # named once an include, with the first file it reaches so
                line, spelled, _ = next(e for e in edges if target in closure(e[2]))
                findings.setdefault((here, line, fault), f"{here}:{line}: {fault}: {spelled} reaches {rel(target)}")
    return sorted(findings.values())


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
    """Folders of the editor library or of the main program that include
    one another."""
    def reach(start):
        seen, todo = set(), [start]
        while todo:
            todo += [n for n in graph.get(todo.pop(), {}) if n not in seen and not seen.add(n)]
        return seen

    found = set()
    for a in (a for a in graph if a.startswith(("KREditor/", "KRP/"))):
        part = sorted({a} | {b for b in reach(a) if a in reach(b)})
        if len(part) > 1:
            through = [graph[x][y] for x in part for y in sorted(graph[x]) if y in part]
            found.add(f"the folders {', '.join(part)} include one another: {', '.join(through)}")
    return sorted(found)


def check_names(sources, results, reads, tables, own_names):
    findings = []
    declared = collections.defaultdict(dict)
    for header, (names, _) in tables.items():
        for name, line in names.items():
            declared[name][header] = line
    by_target = collections.defaultdict(list)
    for path, (_, _, target, _, batched, _) in sources.items():
        if batched and path in results:
            by_target[target].append(path)
    for target, paths in sorted(by_target.items()):
        openers, read = collections.defaultdict(set), set()
        for path in paths:
            read.update(reads.get(path, ()))
            for scope, part, _, here in results[path].get("opened", []):
                openers[scope].add(part if here else None)

        def headers_of(name):
            """Where a header the target reads declares name."""
            return sorted(f"{rel(h)}:{line}" for h, line in declared.get(name, {}).items() if h in read)

        def own_scope(scope, part):
            """Whether scope, or a namespace around it, only this part opens."""
            parts = scope.split("::") if scope else []
            return any(openers["::".join(parts[:k])] == {part} and not headers_of("::".join(parts[:k]) + "::")
                       for k in range(1, len(parts) + 1))

        places = collections.defaultdict(dict)
        for path in paths:
            facts = results[path]
            for name, part, line, kind, scope in facts.get("own", []):
                if name not in own_names and not own_scope(scope, part):
                    places[name].setdefault(part, (line, kind, "::".join(filter(None, (scope, name)))))
            for key, text in (("usings", "{} at namespace scope reaches the files after it in a batch"),
                              ("unknown", "a declaration of a kind the check does not read ({}) stands outside a "
                                          "namespace of the file's own"),
                              ("special", "{} specialises another file's template for no type of this file's own: "
                                          "every file after it in a batch gets it")):
                findings += [f"{rel(part)}:{line}: " + text.format(what)
                             for part, line, what, scope in facts.get(key, []) if not own_scope(scope, part)]
        for name, where in sorted(places.items()):
            if len(where) > 1 and {kind for _, kind, _ in where.values()} != {"namespace"}:
                spots = ", ".join(f"{rel(p)}:{line}" for p, (line, _, _) in sorted(where.items()))
                findings.append(f"{name} is declared for itself by more than one file of {target}: {spots}")
            for p, (line, kind, full) in sorted(where.items()):
                # Namespaces of one name are one namespace.
                there = headers_of(full) + ([] if kind == "namespace" else headers_of(full + "::"))
                if there:
                    findings.append(f"{rel(p)}:{line}: {kind} {full} of this file is named like a declaration of "
                                    f"{there[0]}")
    return sorted(set(findings))


def check_preprocessor(sources, results):
    """A source's macros and pragmas end with it. A diagnostic pragma between
    a diagnostic push and its pop in the same file (as Q_OBJECT expands to)
    ends there; any other pragma is a finding."""
    findings = set()
    for path in (p for p, source in sources.items() if source[4]):
        defined, pushed = {}, []
        for part, line, what, word in results.get(path, {}).get("preprocessor", []):
            where = f"{rel(part)}:{line}"
            words = word.split()[1:4] if what == "pragma" else []
            diagnostic = words[:2] in (["GCC", "diagnostic"], ["clang", "diagnostic"])
            if what == "failed":
                findings.add(f"{where}: the preprocessor failed")
            elif what == "define":
                defined.setdefault(word, where)
            elif what == "undef" and word not in defined:
                findings.add(f"{where}: undefines {word}, a macro it did not define")
            elif what == "undef":
                del defined[word]
            elif what == "pragma-made":
                findings.add(f"{rel(part)}: macro {word} stands otherwise at the end of the file than its #define and "
                             "#undef leave it: a pragma of the preprocessor changed it")
            elif what == "include":
                for macro in defined:
                    findings.add(f"{where}: includes a file while its macro {macro} is defined: the file is read "
                                 "so for the rest of the batch")
            elif diagnostic and words[2:] == ["push"]:
                pushed.append((part, where, word))
            elif diagnostic and words[2:] == ["pop"] and pushed and pushed[-1][0] == part:
                pushed.pop()
            elif not (diagnostic and pushed and pushed[-1][0] == part):
                findings.add(f"{where}: a pragma takes effect in a source file and stays in force for the files "
                             f"after it in a batch: {word}")
        for _, where, word in pushed:
            findings.add(f"{where}: a pragma takes effect in a source file and stays in force for the files after "
                         f"it in a batch: {word} with no pop")
        for macro, where in defined.items():
            findings.add(f"{where}: macro {macro} is not undefined at the end of the file")
    return sorted(findings)


def covered(sources, results):
    """The headers a source parsed or compiled on its own includes before
    anything else, directly or in turn: they were compiled on their own."""
    return {h for p in sources if p in results and not results[p][0].get("errors") for h in results[p][0]["first"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--root", help="a fixture tree to check in place of the tree")
    parser.add_argument("--like", help="the source whose command a fixture tree's files take")
    parser.add_argument("--arg", action="append", default=[], help="an argument a fixture tree's command adds")
    parser.add_argument("--made", help="where a fixture tree's generated files lie")
    parser.add_argument("--system", action="append", default=[], help="a folder a fixture tree takes for the system's")
    parser.add_argument("--cache", help="the file that keeps what the parses saw")
    parser.add_argument("--qt", help="the folder that holds Qt's headers")
    parser.add_argument("--own", action="append", default=[], help="a name every file may declare for itself")
    parser.add_argument("--batched", action="append", default=[], help="a target compiled in batches")
    parser.add_argument("--build-only", action="append", default=[], help="an option the compile commands leave out")
    parser.add_argument("--report", help="a file that gets the findings too")
    parser.add_argument("--graph", metavar="TOP", help="also print the include graph between the folders of src/TOP")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("KR_JOBS", 0)) or len(os.sched_getaffinity(0)))
    args = parser.parse_args()
    build = os.path.realpath(args.build)
    SYSTEM.extend(os.path.realpath(f) for f in args.system)

    if args.root:
        tree, made = os.path.realpath(args.root), args.made and os.path.realpath(args.made)
        sources, headers = fixture_jobs(build, tree, args.like, args.arg)
        cache = Cache(args.cache) if args.cache else None
    else:
        tree, made = ROOT, build
        sources, headers = tree_jobs(build, args.build_only, set(args.batched))
        cache = Cache(args.cache or os.path.join(build, "tree-check.json"))
    tables = cache.header_tables() if cache else {}
    jobs = [("source", p, s[0], s[1], s[3], tree, made, s[5]) for p, s in sorted(sources.items())]
    results, parsed = run_jobs(jobs, cache, args.jobs, tables)
    done, readers = covered(sources, results), collections.defaultdict(list)
    for path, (_, read) in results.items():
        for header in read:
            readers[header].append(path)
    header_jobs = []
    for path in headers:
        real = os.path.realpath(path)
        if real not in done:
            s = sources[nearest(path, sources, readers.get(real))]
            header_jobs.append(("header", path, s[0], s[1], False, tree, made, s[5]))
    header_results, header_parsed = run_jobs(header_jobs, cache, args.jobs, tables)
    results.update(header_results)
    if cache and (parsed or header_parsed or len(cache.entries) != len(jobs) + len(header_jobs)):
        cache.save({Cache.key(j) for j in jobs + header_jobs}, tables)
    reads = {path: read for path, (_, read) in results.items()}
    results = {path: facts for path, (facts, _) in results.items()}

    findings = check(sources, results, reads, tables, tree, made, args.qt and os.path.realpath(args.qt),
                     set(args.own))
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
