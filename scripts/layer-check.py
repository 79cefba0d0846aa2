#!/usr/bin/env python3
"""Checks the include graph against the layers: a folder may include only the folders
below it (app -> game -> services/mathlib -> ... -> engine), the engine's subfolders
must not include each other in a cycle, and a header in an `internal/` folder is private
to the folder that holds it (and to the tests, which may test a private piece directly). Prints every offending include and fails.

    layer-check.py [--graph]   (--graph prints the include graph between engine subfolders)
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# What each layer may use directly; what those may use is allowed too.
USES = {
    "app": ["game"],
    "game": ["services", "mathlib"],
    "services": ["analytics", "sound"],
    "analytics": ["clients"],
    "clients": ["engine"],
    "sound": ["engine"],
    "mathlib": ["engine"],
    "engine": [],
    # Outside the layers, built on them.
    "tools": ["app"],
    "bench": ["app"],
    "tests": ["app"],
    "fuzz": ["app"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def allowed(layer):
    seen, todo = set(), [layer]
    while todo:
        for below in USES.get(todo.pop(), []):
            if below not in seen:
                seen.add(below)
                todo.append(below)
    return seen | {layer}


def includes():
    """(file relative to the root, included path) for every quoted include of our sources."""
    for layer in USES:
        top = os.path.join(ROOT, layer)
        for folder, dirs, files in os.walk(top):
            dirs[:] = [d for d in dirs if not d.startswith(".")]
            for name in files:
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for included in INCLUDE.findall(text):
                    yield os.path.relpath(path, ROOT), included


def engine_part(path):
    parts = path.split("/")
    if len(parts) >= 3 and parts[0] == "engine":
        return parts[1]
    return None


def cycles(graph):
    """Strongly connected parts of more than one node (Tarjan), each sorted."""
    index, low, stack, on, out, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                out.append(sorted(part))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    errors = []
    graph, why = {}, {}
    for source, included in includes():
        layer = source.split("/")[0]
        target = included.split("/")[0]
        if target in USES and target not in allowed(layer):
            errors.append(f"{source}: includes \"{included}\": {layer} may not use {target}")
        if "/internal/" in included:
            owner = included.split("/internal/")[0] + "/"
            if not source.startswith(owner) and layer != "tests":
                errors.append(f"{source}: includes \"{included}\", private to {owner}")
        a, b = engine_part(source), engine_part(included)
        if a and b and a != b:
            graph.setdefault(a, set()).add(b)
            why.setdefault((a, b), []).append(f"{source} -> {included}")
    if "--graph" in sys.argv:
        for a in sorted(graph):
            print(f"{a} -> {', '.join(sorted(graph[a]))}")
    for part in cycles(graph):
        lines = [f"engine subfolders include each other in a cycle: {', '.join(part)}"]
        for a in part:
            for b in part:
                for include in why.get((a, b), [])[:3]:
                    lines.append(f"    {include}")
        errors.append("\n".join(lines))
    for error in errors:
        print(error)
    if errors:
        print(f"Layer check failed: {len(errors)} problem(s).")
        return 1
    print("Layer check clean.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
