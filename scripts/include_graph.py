#!/usr/bin/env python3
"""Prints the include graph between the folders of a source tree and its cycles.

    scripts/include_graph.py [--src DIR] [--depth N] [--only PREFIX ...] [--check]

Each folder (its first N path parts below the source folder) is a node; an
#include of a file of the tree in another folder is an edge. With --only,
just folders under the given prefixes are shown and checked. With --check,
the exit status is 1 when a cycle remains among them, so the build or the
tests can refuse one.
"""
import argparse
import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def folder_of(path, depth):
    parts = path.split("/")[:-1]
    return "/".join(parts[:depth]) if parts else "."


def read_graph(src, depth):
    files = set()
    for here, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".hpp", ".cpp", ".c")):
                files.add(os.path.relpath(os.path.join(here, name), src))
    edges = collections.defaultdict(collections.Counter)
    for path in sorted(files):
        start = folder_of(path, depth)
        with open(os.path.join(src, path), errors="replace") as text:
            for line in text:
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                if target not in files:
                    target = os.path.normpath(os.path.join(os.path.dirname(path), target))
                    if target not in files:
                        continue
                end = folder_of(target, depth)
                if end != start:
                    edges[start][(end, path, match.group(1))] += 1
    return edges


def cycles(graph):
    """Strongly connected components with more than one folder (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]
    sys.setrecursionlimit(100000)

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in graph.get(node, ()):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            part = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                part.append(top)
                if top == node:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    nodes = set(graph) | {n for targets in graph.values() for n in targets}
    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(os.path.dirname(__file__), "..", "src"))
    parser.add_argument("--depth", type=int, default=2)
    parser.add_argument("--only", nargs="*", default=[])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    def kept(name):
        return not args.only or any(name == p or name.startswith(p + "/") for p in args.only)

    edges = read_graph(args.src, args.depth)
    graph = {}
    for start in sorted(edges):
        if not kept(start):
            continue
        targets = collections.Counter()
        for (end, _, _), count in edges[start].items():
            if kept(end):
                targets[end] += count
        graph[start] = targets
        if targets:
            print(f"{start} -> " + ", ".join(f"{t} ({n})" for t, n in sorted(targets.items())))
    found = cycles(graph)
    for part in found:
        members = set(part)
        print("cycle: " + " ".join(part))
        for start in part:
            for (end, path, target), _ in sorted(edges[start].items()):
                if end in members:
                    print(f"    {path} includes {target}")
    if not found:
        print("no cycles")
    return 1 if (args.check and found) else 0


if __name__ == "__main__":
    sys.exit(main())
