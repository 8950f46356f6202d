#!/usr/bin/env python3
"""Fails when a source folder includes a folder above it, or when folders include each other.

Layers, lowest first: platform and small utilities, store, records, shared state, core services,
the composition root and the component kit, the screens and the command line, the window shell.
"""
import os
import re
import sys

LAYERS = {
    "platform": 0, "services": 0, "static": 0,
    "store": 1,
    "models": 2,
    "providers": 3,
    "core": 4,
    "app": 5, "components": 5,
    "ui": 6, "cli": 6,
    "wrapper": 7,
    "main.cpp": 8,
}
INCLUDE = re.compile(r'#include "([a-z_]+(?:/[a-z_]+)*)/[a-z_0-9]+\.h"')


def folder(relative):
    parts = relative.split("/")
    return "/".join(parts[:2]) if parts[0] == "core" and len(parts) > 2 else parts[0]


def main(root):
    edges = {}
    problems = []
    for directory, _, names in os.walk(root):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            source = folder(os.path.relpath(path, root))
            with open(path, encoding="utf-8") as text:
                for match in INCLUDE.finditer(text.read()):
                    target = folder(match.group(1) + "/x")
                    if target == source or target.split("/")[0] not in LAYERS:
                        continue
                    edges.setdefault(source, set()).add(target)
                    low, high = LAYERS[source.split("/")[0]], LAYERS[target.split("/")[0]]
                    if high > low:
                        problems.append(f"{os.path.relpath(path, root)} includes {match.group(0)[9:]}"
                                        f" from a higher layer")
    # Any cycle between folders, core's own folders included.
    remaining = set(edges) | {t for targets in edges.values() for t in targets}
    while remaining:
        leaves = {n for n in remaining if not (edges.get(n, set()) & remaining)}
        if not leaves:
            problems.append("folders include each other: " + ", ".join(sorted(remaining)))
            break
        remaining -= leaves
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
