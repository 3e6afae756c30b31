#!/usr/bin/env python3
"""Checks that nothing a source file keeps for itself reaches another file.

    scripts/check_file_scope.py [--own NAME]... [--headers DIR]... LIST...

Each LIST names the source files of one target, one path a line (the build
writes them: build/batches/<target>.sources). The sources of a target are
compiled together in batches, several files in one translation unit, and
which files share a batch changes as files come and go. So that no file
ever compiles differently for the files beside it, a source file
  - gives each name it declares at namespace scope for itself (anything in an
    anonymous namespace, a static function or variable, a namespace-scope
    variable, type, alias or unscoped enumerator) a name that no other file
    of its target declares so, nor any header under the --headers folders at
    namespace scope: a call then never binds to another file's helper;
  - has no using-directive or using-declaration at namespace scope (inside a
    function they end with it);
  - undefines every macro it defines.
The names given with --own are exempt: the batch source gives them a name of
their own for each file. The exit status is 1 when anything is found, and
every finding names its file and line.
"""
import argparse
import collections
import os
import re
import sys

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
KEYWORDS = {
    "alignas", "auto", "bool", "char", "class", "const", "constexpr", "constinit", "consteval", "decltype",
    "double", "enum", "explicit", "extern", "float", "friend", "inline", "int", "long", "mutable", "namespace",
    "noexcept", "operator", "short", "signed", "static", "struct", "template", "thread_local", "typedef",
    "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "char8_t", "char16_t",
    "char32_t", "final", "override", "requires", "concept", "static_assert", "sizeof",
}
MACRO_CALL = re.compile(r"^[A-Z][A-Z0-9_]*$")


class Token:
    __slots__ = ("text", "line", "pos")

    def __init__(self, text, line, pos=-1):
        self.text = text
        self.line = line
        self.pos = pos


def comment_end(text, i):
    """Where the comment that starts at i ends (a line comment: at its line's
    end, which it leaves), or i when none starts there."""
    if text.startswith("//", i):
        end = text.find("\n", i)
        return len(text) if end < 0 else end
    if text.startswith("/*", i):
        end = text.find("*/", i + 2)
        return len(text) if end < 0 else end + 2
    return i


def tokenize(text):
    """C++ tokens without comments, string contents and preprocessor lines;
    the directives come back apart as (line, text)."""
    tokens, directives = [], []
    i, n, line = 0, len(text), 1
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            at_line_start = True
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if c == "\\" and i + 1 < n and text[i + 1] == "\n":
            i += 2
            line += 1
            continue
        if c == "#" and at_line_start:
            start, start_line = i, line
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    line += 1
                    i += 2
                    continue
                end = comment_end(text, i)
                if end != i:
                    line += text.count("\n", i, end)
                    i = end
                    continue
                i += 1
            directives.append((start_line, text[start:i].replace("\\\n", " ")))
            continue
        at_line_start = False
        end = comment_end(text, i)
        if end != i:
            line += text.count("\n", i, end)
            i = end
            continue
        m = IDENT.match(text, i)
        if m:
            word = m.group(0)
            j = m.end()
            # A raw string: prefix ending in R right before the quote.
            if word in ("R", "u8R", "uR", "UR", "LR") and j < n and text[j] == '"':
                k = text.find("(", j)
                delim = text[j + 1:k]
                end = text.find(")" + delim + '"', k)
                end = n if end < 0 else end + len(delim) + 2
                line += text.count("\n", i, end)
                tokens.append(Token('""', line, i))
                i = end
                continue
            if word in ("u8", "u", "U", "L") and j < n and text[j] in "\"'":
                i = j
                continue
            tokens.append(Token(word, line, i))
            i = j
            continue
        if c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] in "._'" or
                             (text[j] in "+-" and text[j - 1] in "eEpP" and not text[i:j].startswith(("0x", "0X")))):
                j += 1
            tokens.append(Token("0", line, i))
            i = j
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                if text[j] == "\\":
                    j += 1
                elif text[j] == "\n":
                    break
                j += 1
            tokens.append(Token('""' if c == '"' else "''", line, i))
            i = j + 1
            continue
        if text.startswith("::", i):
            tokens.append(Token("::", line, i))
            i += 2
            continue
        if text.startswith("->", i):
            tokens.append(Token("->", line, i))
            i += 2
            continue
        tokens.append(Token(c, line, i))
        i += 1
    return tokens, directives


class Finding:
    def __init__(self, path, line, text):
        self.path, self.line, self.text = path, line, text

    def __str__(self):
        return f"{self.path}:{self.line}: {self.text}"


def skip_group(tokens, i, open_, close):
    """Index after the group opening at tokens[i]."""
    depth = 0
    while i < len(tokens):
        if tokens[i].text == open_:
            depth += 1
        elif tokens[i].text == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def top_level(stmt):
    """The statement's tokens outside (), [] and <> groups, with their index."""
    out, depth_paren, depth_angle, in_operator = [], 0, 0, False
    for k, t in enumerate(stmt):
        x = t.text
        if x == "operator":
            out.append((k, t))
            in_operator = True
            continue
        if in_operator and x != "(":
            continue  # the operator's own symbols
        in_operator = False
        if x in "([":
            depth_paren += 1
        elif x in ")]":
            depth_paren -= 1
        elif x == "<" and depth_paren == 0 and k > 0 and (IDENT.fullmatch(stmt[k - 1].text) or stmt[k - 1].text == ">"):
            depth_angle += 1
        elif x == ">" and depth_paren == 0 and depth_angle > 0:
            depth_angle -= 1
        elif depth_paren == 0 and depth_angle == 0:
            out.append((k, t))
    return out


def declarator_name(stmt):
    """(name, qualified) of the first declarator of a declaration, or None."""
    tl = top_level(stmt)
    end = None
    for k, t in tl:
        if t.text in ("=", "{", ";", ",", ":"):
            end = k
            break
    # The name before the first parameter or initialiser list.
    paren = None
    for k, t in enumerate(stmt):
        if end is not None and k >= end:
            break
        if t.text == "(":
            paren = k
            break
        if t.text == "<" and k > 0 and stmt[k - 1].text == "operator":
            return None
    if paren is not None:
        if paren > 0 and stmt[paren - 1].text == "operator" or any(t.text == "operator" for t in stmt[:paren]):
            return None
        before = stmt[paren - 1].text if paren > 0 else ""
        if IDENT.fullmatch(before) and before not in KEYWORDS:
            qualified = paren > 1 and stmt[paren - 2].text == "::"
            return before, qualified, stmt[paren - 1].line
        # A pointer to a function: (*name)(...)
        if paren + 2 < len(stmt) and stmt[paren + 1].text == "*" and IDENT.fullmatch(stmt[paren + 2].text):
            return stmt[paren + 2].text, False, stmt[paren + 2].line
        return None
    limit = end if end is not None else len(stmt)
    names = [(k, t) for k, t in tl if k < limit and IDENT.fullmatch(t.text) and t.text not in KEYWORDS]
    if not names:
        return None
    k, t = names[-1]
    qualified = k > 0 and stmt[k - 1].text == "::"
    return t.text, qualified, t.line


def strip_prefix(stmt):
    """The statement without leading attributes and template heads."""
    i = 0
    while i < len(stmt):
        x = stmt[i].text
        if x == "[" and i + 1 < len(stmt) and stmt[i + 1].text == "[":
            i = skip_group(stmt, i, "[", "]")
        elif x == "alignas":
            i = skip_group(stmt, i + 1, "(", ")")
        elif x == "template" and i + 1 < len(stmt) and stmt[i + 1].text == "<":
            depth, i = 0, i + 1
            while i < len(stmt):
                if stmt[i].text == "<":
                    depth += 1
                elif stmt[i].text == ">":
                    depth -= 1
                    if depth == 0:
                        i += 1
                        break
                i += 1
        else:
            break
    return stmt[i:]


class Scope:
    __slots__ = ("kind", "anonymous", "path")

    def __init__(self, kind, anonymous, path=()):
        self.kind, self.anonymous, self.path = kind, anonymous, path


class FileScan:
    """What one file declares at namespace scope."""

    def __init__(self, path, text, is_header):
        self.path = path
        self.is_header = is_header
        self.local = []  # (name, line, kind, namespace path) the file keeps for itself
        self.declared = set()  # every name declared at namespace scope (headers)
        self.declared_in = {}  # name -> the namespace paths that declare it
        self.opened = {}  # namespace path -> line where the file opens it
        self.usings = []  # (Finding, namespace path) of using at namespace scope
        self.findings = []
        self.path_now = ()
        tokens, directives = tokenize(text)
        self._macros(directives)
        self._walk(tokens)

    def _macros(self, directives):
        if self.is_header:
            return
        defined = {}
        for line, text in directives:
            m = re.match(r"#\s*define\s+([A-Za-z_][A-Za-z0-9_]*)", text)
            if m:
                defined[m.group(1)] = line
                continue
            m = re.match(r"#\s*undef\s+([A-Za-z_][A-Za-z0-9_]*)", text)
            if m:
                defined.pop(m.group(1), None)
        for name, line in defined.items():
            self.findings.append(Finding(self.path, line, f"macro {name} is not undefined at the end of the file"))

    def _name(self, name, line, internal, kind):
        if not name:
            return
        self.declared.add(name)
        self.declared_in.setdefault(name, set()).add(self.path_now)
        if internal and not self.is_header:
            self.local.append((name, line, kind, self.path_now))

    def _using(self, line, text):
        if not self.is_header:
            self.usings.append((Finding(self.path, line, text + " at namespace scope reaches the files after it"),
                                self.path_now))

    def _walk(self, tokens):
        scopes = [Scope("ns", False)]
        stmt = []
        i, n = 0, len(tokens)
        while i < n:
            t = tokens[i]
            top = scopes[-1]
            self.path_now = top.path
            if top.kind == "block":
                if t.text == "{":
                    scopes.append(Scope("block", False))
                elif t.text == "}":
                    scopes.pop()
                i += 1
                continue
            if not stmt and MACRO_CALL.match(t.text) and i + 1 < n and tokens[i + 1].text == "(":
                # A macro at namespace scope (TEST(...) {...}, Q_DECLARE_METATYPE(...)).
                i = skip_group(tokens, i + 1, "(", ")")
                if i < n and tokens[i].text == ";":
                    i += 1
                elif i < n and tokens[i].text == "{":
                    i = skip_group(tokens, i, "{", "}")
                continue
            if t.text == "}" and not stmt:
                if len(scopes) > 1:
                    scopes.pop()
                i += 1
                continue
            if t.text == ";":
                self._declaration(stmt, top.anonymous)
                stmt = []
                i += 1
                continue
            if t.text == "{":
                i = self._opening(tokens, i, stmt, scopes)
                stmt = []
                continue
            stmt.append(t)
            i += 1

    def _opening(self, tokens, i, stmt, scopes):
        """Handles a brace opened at namespace scope; returns where to go on."""
        anonymous = scopes[-1].anonymous
        words = [t.text for t in stmt]
        if words and words[0] == "inline":
            words = words[1:]
        if words and words[0] == "namespace":
            inner = tuple(w for w in words[1:] if w != "::") or ("",)
            path = scopes[-1].path + inner
            for k in range(len(scopes[-1].path) + 1, len(path) + 1):
                self.opened.setdefault(path[:k], stmt[0].line)
            scopes.append(Scope("ns", anonymous or len(words) == 1, path))
            return i + 1
        if words[:2] == ["extern", '""']:
            scopes.append(Scope("ns", anonymous, scopes[-1].path))
            return i + 1
        end = skip_group(tokens, i, "{", "}")
        body = tokens[i + 1:end - 1]
        core = strip_prefix(stmt)
        cw = [t.text for t in core]
        has_init = any(t.text == "=" for _, t in top_level(stmt))
        if not has_init and cw and (cw[0] in ("class", "struct", "union", "enum") or
                                    (cw[0] == "typedef" and len(cw) > 1 and cw[1] in ("class", "struct", "union", "enum"))):
            typedef = cw[0] == "typedef"
            kw = cw[1] if typedef else cw[0]
            rest = core[2:] if typedef else core[1:]
            scoped = kw == "enum" and rest and rest[0].text in ("class", "struct")
            if scoped:
                rest = rest[1:]
            # The name is the last word before the bases or "final": an
            # export macro or attribute may stand before it.
            head, k = [], 0
            while k < len(rest) and rest[k].text not in (":", "final"):
                if rest[k].text == "[":
                    k = skip_group(rest, k, "[", "]")
                    continue
                head.append((k, rest[k]))
                k += 1
            words = [(k, r) for k, r in head if IDENT.fullmatch(r.text) and r.text not in KEYWORDS]
            if words:
                k, r = words[-1]
                # A definition of a member class declared elsewhere (struct A::B {...}) is no new name.
                if not (k > 0 and rest[k - 1].text == "::"):
                    self._name(r.text, r.line, True, "type")
            if kw == "enum" and not scoped:
                for k, b in enumerate(body):
                    if IDENT.fullmatch(b.text) and (k == 0 or body[k - 1].text == ",") and b.text not in KEYWORDS:
                        self._name(b.text, b.line, True, "enumerator")
            # Declarators after the body, up to the semicolon.
            j, after = end, []
            while j < len(tokens) and tokens[j].text != ";":
                if tokens[j].text == "{":
                    j = skip_group(tokens, j, "{", "}")
                    continue
                after.append(tokens[j])
                j += 1
            names = [a for a in after if IDENT.fullmatch(a.text) and a.text not in KEYWORDS]
            if names:
                self._name(names[0].text, names[0].line, True, "type" if typedef else "variable")
            return j + 1
        if has_init:
            # A variable with an initialiser in braces: the statement goes on
            # after them, to its semicolon.
            self._declaration(stmt, anonymous, braced=True)
            j = end
            while j < len(tokens) and tokens[j].text != ";":
                if tokens[j].text == "{":
                    j = skip_group(tokens, j, "{", "}")
                    continue
                j += 1
            return j + 1
        # A function's definition, or a variable initialised in braces
        # without '=': the name is what stands before the parameters.
        found = declarator_name(stmt)
        if found:
            name, qualified, line = found
            if not qualified:
                internal = anonymous or "static" in cw or "(" not in cw
                self._name(name, line, internal, "function" if "(" in cw else "variable")
        if "(" not in cw:
            j = end
            while j < len(tokens) and tokens[j].text != ";":
                j += 1
            return j + 1
        return end

    def _declaration(self, stmt, anonymous, braced=False):
        if not stmt:
            return
        words = [t.text for t in stmt]
        if words[0] == "using":
            if len(words) > 1 and words[1] == "namespace":
                self._using(stmt[0].line, f"using namespace {''.join(words[2:])}")
            elif "=" in words:
                self._name(words[1], stmt[1].line, True, "alias")
            else:
                self._using(stmt[0].line, f"using {''.join(words[1:])}")
            return
        if words[0] == "namespace" and len(words) > 2 and words[2] == "=":
            self._name(words[1], stmt[1].line, True, "alias")
            return
        if words[0] in ("static_assert", "extern", "friend") or words[0] == "template" and words[1:2] != ["<"]:
            return
        core = strip_prefix(stmt)
        cw = [t.text for t in core]
        if not cw:
            return
        if cw[0] == "typedef":
            m = None
            for k in range(len(core) - 2):
                if cw[k] == "(" and cw[k + 1] == "*" and IDENT.fullmatch(cw[k + 2]):
                    m = core[k + 2]
                    break
            if m is None:
                idents = [t for t in core if IDENT.fullmatch(t.text) and t.text not in KEYWORDS]
                m = idents[-1] if idents else None
            if m is not None:
                self._name(m.text, m.line, True, "alias")
            return
        if cw[0] in ("class", "struct", "union", "enum") and "=" not in cw and "(" not in cw:
            return  # a declaration without a definition
        found = declarator_name(core)
        if not found:
            return
        name, qualified, line = found
        if qualified:
            return
        is_function = not braced and "(" in cw and "=" not in cw[:cw.index("(")]
        internal = anonymous or "static" in cw or not is_function
        self._name(name, line, internal, "function" if is_function else "variable")


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def read_manifest(path):
    """The sources of a target and the folders its files include from."""
    sources, folders = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            kind, _, value = line.strip().partition(" ")
            if kind == "source":
                sources.append(value)
            elif kind == "include":
                folders.append(value)
    return sources, folders


class HeaderNames:
    """Namespace-scope names and namespaces of the headers under a folder,
    each header read once."""

    def __init__(self, root):
        self.root = root
        self.by_file = {}

    def folder(self, folder):
        names, opened = collections.defaultdict(set), set()
        for here, dirs, files in os.walk(folder, followlinks=True):
            dirs[:] = [d for d in dirs if not d.startswith(".") and not d.endswith("_autogen")]
            for name in files:
                if not name.endswith((".h", ".hpp")):
                    continue
                path = os.path.realpath(os.path.join(here, name))
                if path not in self.by_file:
                    self.by_file[path] = FileScan(os.path.relpath(path, self.root), read(path), True)
                scan = self.by_file[path]
                for declared in scan.declared:
                    names[declared].add(scan.path)
                opened.update(scan.opened)
        return names, opened


def inside(path, folders):
    real = os.path.realpath(path)
    return any(real == f or real.startswith(f + os.sep) for f in folders)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--own", action="append", default=[], help="a name each file may declare for itself")
    parser.add_argument("--root", default=".", help="the tree: only its folders' headers are read")
    parser.add_argument("manifests", nargs="+", help="a target's files: lines 'source PATH' and 'include FOLDER'")
    args = parser.parse_args()
    own = set(args.own)
    root = os.path.realpath(args.root)
    headers = HeaderNames(root)

    findings = []
    for manifest in args.manifests:
        sources, folders = read_manifest(manifest)
        sources = [s if os.path.isabs(s) else os.path.join(root, s) for s in sources]
        # What the files of the target can include: their own folders and the
        # target's include folders inside the tree (the build's include roots
        # link into it).
        reach = {os.path.dirname(os.path.realpath(s)) for s in sources}
        for folder in folders:
            folder = os.path.join(root, folder)
            if not os.path.isdir(folder):
                continue
            entries = [os.path.join(folder, e) for e in os.listdir(folder)]
            if inside(folder, [root]) or entries and all(os.path.islink(e) and inside(e, [root]) for e in entries):
                reach.add(folder)
        header_names, public = collections.defaultdict(set), set()
        for folder in sorted(reach):
            names, opened = headers.folder(folder)
            for name, files in names.items():
                header_names[name] |= files
            public |= opened

        scans = [FileScan(os.path.relpath(os.path.realpath(p), root), read(p), False) for p in sources]
        openers = collections.Counter(path for scan in scans for path in scan.opened)

        def own_namespace(scan, path):
            """Whether the names at path stay inside a namespace that only
            this file opens: nothing there reaches another file."""
            for k in range(1, len(path) + 1):
                prefix = path[:k]
                if prefix[-1] and prefix not in public and openers[prefix] == 1 and prefix in scan.opened:
                    return True
            return False

        by_name = collections.defaultdict(list)
        for scan in scans:
            findings.extend(scan.findings)
            findings.extend(f for f, path in scan.usings if not own_namespace(scan, path))
            seen = set()
            for name, line, kind, path in scan.local:
                if name in own or name in seen or own_namespace(scan, path):
                    continue
                seen.add(name)
                by_name[name].append((scan.path, line, kind))
        target = os.path.basename(manifest).split(".")[0]
        for name, places in sorted(by_name.items()):
            if len(places) > 1:
                where = ", ".join(f"{p}:{l}" for p, l, _ in places)
                findings.append(Finding(places[0][0], places[0][1],
                                        f"{name} is declared for itself by more than one file of {target}: {where}"))
            if name in header_names:
                for p, l, kind in places:
                    findings.append(Finding(p, l, f"{kind} {name} of this file is named like a declaration of "
                                                  f"{', '.join(sorted(header_names[name])[:3])}"))
    for finding in sorted(set(str(f) for f in findings)):
        print(finding)
    if findings:
        print(f"{len(findings)} finding(s): a file's own names must not reach the other files of its target "
              "(README, \"Compiled in batches\")")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
