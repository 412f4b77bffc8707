#!/usr/bin/env python3
"""Checks that every include goes downward: app -> game -> services -> engine, and inside the
engine from a folder only to the folders below it. Prints each include that breaks the rule as
FILE:LINE: the include and what the file's layer may reach, and exits 1; exits 0 when all is in
order. Runs with the tests (ctest's "layers"); docs/ARCHITECTURE.md explains the order.

Usage: check_layers.py [REPO]   (default: the folder above tools/)
"""
import os
import re
import sys

# The program's layers, lowest first; each may include its own and the lower ones.
# web/ and server/ sit above app/ and beside each other: both drive the program without main()
# (murk_app) as the desktop does, the browser build in a page, the server to verify replays.
LAYERS = {"engine": 0, "services": 1, "game": 2, "app": 3, "web": 4, "server": 4}

# Inside the engine, by folder: a folder may include its own and those of a lower rank.
# Folders of one rank are siblings and keep apart, except the pairs listed below.
ENGINE_RANKS = {
    "core": 0,      # events, routines, asynchronous results, time, random, log, maths, curves
    "platform": 1,  # input state, screen size, links, preferences store
    "scene": 2,     # objects, components, transforms, the tick
    "physics": 2,   # bodies, colliders, contacts: a step of the scene's tick
    "data": 3,      # asset references, scene data, templates, the component catalogue
    "backend": 4,   # window, drawing, sound devices, headless
    "audio": 5,
    "ui": 5,
    "render": 6,    # the frame: world sprites, then the UI
    "runtime": 7,   # the loop that runs ticks and frames; the engine's component fields
}
# Pairs that belong together (docs/ARCHITECTURE.md says why).
ENGINE_PAIRS = {frozenset({"scene", "physics"})}

# Inside the game, folders may include each other as they need, but no two folders may reach
# each other (directly or round a loop), except within the knots listed here (the same page says
# why). A new loop fails the check.
GAME_KNOTS = [
    {"game", "game/generic", "game/analytics", "game/player", "game/ui"},
]

# Libraries only one part of the program may see: the game stays ignorant of SDL, and so on.
PRIVATE_LIBRARIES = [
    (re.compile(r"SDL"), ("engine/backend/", "engine/runtime/", "app/", "web/"), "SDL"),
    (re.compile(r"box2d/"), ("engine/physics/",), "the collision library"),
    (re.compile(r"sqlite3\.h"), ("services/", "server/"), "SQLite"),
]

SOURCE_DIRS = sorted(LAYERS)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    top = path.split("/", 1)[0]
    return top if top in LAYERS else None


def engine_folder(path):
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "engine" else None


def game_folder(path):
    folder = os.path.dirname(path)
    return folder if folder.startswith("game") else None


def sources(repo):
    for top in SOURCE_DIRS:
        base = os.path.join(repo, top)
        for folder, _, names in os.walk(base):
            for name in sorted(names):
                if name.endswith((".h", ".cpp", ".h.in")):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, repo).replace(os.sep, "/")


def reachable(graph, start):
    seen, todo = set(), [start]
    while todo:
        for nxt in graph.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def check(repo):
    faults = []
    game_edges = {}  # (from folder, to folder) -> first FILE:LINE that makes it
    for path in sources(repo):
        layer = layer_of(path)
        with open(os.path.join(repo, path), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quote, target = m.groups()
            where = f"{path}:{number}: #include {quote}{target}{'>' if quote == '<' else quote}"
            if quote == "<":
                for pattern, allowed, what in PRIVATE_LIBRARIES:
                    if pattern.match(target) and not path.startswith(allowed):
                        faults.append(f"{where}: only {', '.join(allowed)} may use {what}")
                continue
            target_layer = layer_of(target)
            if target_layer is None:
                continue  # a generated header or one of the same folder
            if LAYERS[target_layer] > LAYERS[layer] or (
                LAYERS[target_layer] == LAYERS[layer] and target_layer != layer
            ):
                below = [name for name, rank in LAYERS.items() if rank < LAYERS[layer]]
                faults.append(f"{where}: {layer}/ may include {', '.join([layer] + below)}/ only")
                continue
            if layer == "engine" and target_layer == "engine":
                a, b = engine_folder(path), engine_folder(target)
                if a is None or b is None or a == b:
                    continue
                if a not in ENGINE_RANKS or b not in ENGINE_RANKS:
                    faults.append(f"{where}: engine/{a if a not in ENGINE_RANKS else b}/ has no rank in "
                                  "tools/layers/check_layers.py; give it one")
                    continue
                if frozenset({a, b}) in ENGINE_PAIRS:
                    continue
                if ENGINE_RANKS[b] >= ENGINE_RANKS[a]:
                    below = sorted((f for f, r in ENGINE_RANKS.items() if r < ENGINE_RANKS[a]),
                                   key=ENGINE_RANKS.get)
                    faults.append(f"{where}: engine/{a}/ may include engine/{{{', '.join([a] + below)}}}/ only")
            elif layer == "game" and target_layer == "game":
                a, b = game_folder(path), game_folder(target)
                if a != b:
                    game_edges.setdefault((a, b), where)

    graph = {}
    for a, b in game_edges:
        graph.setdefault(a, set()).add(b)
    for (a, b), where in sorted(game_edges.items(), key=lambda item: item[1]):
        if a in reachable(graph, b) and not any(a in knot and b in knot for knot in GAME_KNOTS):
            faults.append(f"{where}: {a}/ and {b}/ reach each other (a loop between game folders)")
    return faults


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    faults = check(repo)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
