#!/usr/bin/env python3
"""Checks the engine's layers and the harness from the #include lines.

The folders under src/ form layers, lowest first:

    board <- eval <- movegen <- search <- book <- gamefiles <- engine

A file may include headers of its own folder or of a lower one, never of a
higher one. The harness (harness/, which drives the real program from
outside for the tests and the match tool) stands apart from the layers: it
includes only its own headers and the name the engine gives itself
(engine/version.h), and nothing under src/ includes it. The two searches
keep apart: Classic never includes Modern (search/modern/), nor Modern
Classic (search/classic.h); only search/searchstyles.cpp, where both meet the
deepening they share, includes both. No two files may include each other in
a circle, a .cpp and its own .h counting as one file. Prints every offending
line (or circle) and exits 1; prints a one-line summary and exits 0 when the
layers hold.

    python3 tools/ci/check_layers.py [--graph] [ROOT]

ROOT is the repository (the one this script lies in unless given). --graph
also prints the counts of includes between the folders.
"""
import os
import re
import sys

LAYERS = ["board", "eval", "movegen", "search", "book", "gamefiles", "engine"]
HARNESS = "harness"
# The harness checks the program against rules of its own; of the engine it
# knows only the name that the handshakes announce.
HARNESS_MAY_INCLUDE = {"engine/version.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_includes(root, prefix=""):
    """{file: [(line number, line, included path)]} for every file under root,
    each named as an #include names it: its path from root after prefix."""
    includes = {}
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = prefix + os.path.relpath(path, root).replace(os.sep, "/")
            found = []
            with open(path, encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if match:
                        found.append((number, line.rstrip("\n"), match.group(1)))
            includes[rel] = found
    return includes


def in_harness(path):
    return path.split("/")[0] == HARNESS


def shown(path):
    """The file's path from the repository."""
    return path if in_harness(path) else "src/" + path


def layer_of(path):
    folder = path.split("/")[0]
    return LAYERS.index(folder) if folder in LAYERS else None


def unit_of(path):
    """A .cpp and its own .h are one unit: the path without its extension."""
    return path.rsplit(".", 1)[0]


def upward_includes(includes):
    found = []
    for path, lines in sorted(includes.items()):
        if in_harness(path):
            continue
        own = layer_of(path)
        for number, line, target in lines:
            other = layer_of(target)
            where = f"{shown(path)}:{number}: {line}"
            if own is None:
                found.append(f"{where}  (a file outside the layers)")
            elif in_harness(target):
                found.append(f"{where}  (the engine never includes the harness)")
            elif other is None:
                found.append(f"{where}  (no layer holds this header)")
            elif other > own:
                found.append(f"{where}  ({LAYERS[own]} may not include {LAYERS[other]})")
    return found


def harness_includes(includes):
    """Every include of the harness other than its own headers and the
    engine's name."""
    found = []
    for path, lines in sorted(includes.items()):
        if not in_harness(path):
            continue
        for number, line, target in lines:
            if not in_harness(target) and target not in HARNESS_MAY_INCLUDE:
                allowed = ", ".join(sorted(HARNESS_MAY_INCLUDE))
                found.append(f"{path}:{number}: {line}  (the harness includes only itself and {allowed})")
    return found


MODERN = "search/modern/"
CLASSIC = "search/classic.h"
MEETING_POINT = "search/searchstyles.cpp"


def crossed_searches(includes):
    """Includes from one search into the other, outside their meeting point."""
    found = []
    for path, lines in sorted(includes.items()):
        if path == MEETING_POINT or not path.startswith("search/"):
            continue
        in_modern = path.startswith(MODERN)
        for number, line, target in lines:
            if not in_modern and target.startswith(MODERN):
                found.append(f"src/{path}:{number}: {line}  (only Modern's own files and {MEETING_POINT} know Modern)")
            elif in_modern and target == CLASSIC:
                found.append(f"src/{path}:{number}: {line}  (Modern does not build on Classic)")
    return found


def circles(includes):
    """Every circle of includes between units, each printed once."""
    graph = {}
    for path, lines in includes.items():
        edges = graph.setdefault(unit_of(path), set())
        for _, _, target in lines:
            if target in includes and unit_of(target) != unit_of(path):
                edges.add(unit_of(target))
    found = []
    # Tarjan's strongly connected components: a component of more than one
    # unit holds a circle.
    index = {}
    low = {}
    stack = []
    on_stack = set()
    counter = [0]

    def visit(unit):
        index[unit] = low[unit] = counter[0]
        counter[0] += 1
        stack.append(unit)
        on_stack.add(unit)
        for nxt in sorted(graph.get(unit, ())):
            if nxt not in index:
                visit(nxt)
                low[unit] = min(low[unit], low[nxt])
            elif nxt in on_stack:
                low[unit] = min(low[unit], index[nxt])
        if low[unit] == index[unit]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == unit:
                    break
            if len(component) > 1:
                found.append(" <-> ".join(sorted(component)))

    sys.setrecursionlimit(10000)
    for unit in sorted(graph):
        if unit not in index:
            visit(unit)
    return found


def folder_order(folder):
    """The layers lowest first, then the harness."""
    return LAYERS.index(folder) if folder in LAYERS else len(LAYERS)


def print_graph(includes):
    counts = {}
    for path, lines in includes.items():
        for _, _, target in lines:
            pair = (path.split("/")[0], target.split("/")[0])
            counts[pair] = counts.get(pair, 0) + 1
    for (source, target), count in sorted(counts.items(), key=lambda item: (folder_order(item[0][0]), item[0][1])):
        if source != target:
            print(f"  {source:10s} -> {target:10s} {count:4d}")


def main():
    args = [arg for arg in sys.argv[1:] if arg != "--graph"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    includes = read_includes(os.path.join(root, "src"))
    includes.update(read_includes(os.path.join(root, HARNESS), HARNESS + "/"))
    broken = upward_includes(includes) + harness_includes(includes) + crossed_searches(includes)
    loops = circles(includes)
    if "--graph" in sys.argv:
        print_graph(includes)
    for line in broken:
        print(line)
    for loop in loops:
        print(f"include circle: {loop}")
    total = sum(len(lines) for lines in includes.values())
    if broken or loops:
        print(f"layers broken: {len(broken)} includes out of place, {len(loops)} circles ({total} includes in {len(includes)} files)")
        return 1
    print(f"layers hold: {total} includes in {len(includes)} files, none out of place, no circle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
