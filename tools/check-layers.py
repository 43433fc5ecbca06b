#!/usr/bin/env python3
"""Checks that includes point down the library order, and draws the import graph they make.

Every folder in LAYERS is one library; it may include its own files and those of the folders below
it (what it lists, and what they list, and so on). An #include "dir/File.h" of a folder that is not
below, or of a folder of the tree that is no library (tests/, tools/), is an upward include: it is
printed as file:line and the check fails. The build enforces the same order through each library's
include path (cmake/SudsModule.cmake); this check also covers headers no build compiles alone.

  tools/check-layers.py               check; exit 1 on an upward include
  tools/check-layers.py --graph       print the graph: each library, then what it includes and how often
  tools/check-layers.py --root DIR    check the tree at DIR instead of this repository
"""
import argparse
import pathlib
import re
import sys

# Each library and the libraries directly below it, lowest first (the README draws this).
LAYERS = {
    "platform/engine": [],
    "platform/sdk": ["platform/engine"],
    "platform/headless": ["platform/sdk"],
    "platform/sdl": ["platform/sdk"],
    "platform/http": ["platform/engine"],
    "platform/video": ["platform/engine"],
    "gameplay": ["platform/engine"],
    "common": ["platform/engine"],
    "houseads": ["common"],
    "monetisation": ["houseads", "platform/sdk"],
    "kit": ["monetisation", "gameplay"],
    "scenes": ["kit"],
    "app": ["scenes", "platform/headless"],
    "platform/web": ["app", "platform/sdl"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def below(layer):
    """Every library layer may include, itself included."""
    seen = {layer}
    todo = list(LAYERS[layer])
    while todo:
        lower = todo.pop()
        if lower not in seen:
            seen.add(lower)
            todo.extend(LAYERS[lower])
    return seen


def layer_of(path):
    """The library a repository path belongs to (the longest folder that holds it), or None."""
    best = None
    for layer in LAYERS:
        if (path == layer or path.startswith(layer + "/")) and (best is None or len(layer) > len(best)):
            best = layer
    return best


def includes(root):
    """(library, file, line number, included path, library of the included path or None) for
    every quoted include in a library's sources. Included paths outside the tree are left out."""
    top = {p.name for p in root.iterdir() if p.is_dir()}
    for layer in LAYERS:
        folder = root / layer
        if not folder.is_dir():
            continue
        for source in sorted(folder.rglob("*")):
            if source.suffix not in (".h", ".cpp") or not source.is_file():
                continue
            name = source.relative_to(root).as_posix()
            if layer_of(name) != layer:
                continue  # a nested library's file is checked as that library's
            with open(source, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    if target.split("/", 1)[0] not in top:
                        continue  # a third-party header found on the include path
                    yield layer, name, number, target, layer_of(target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--graph", action="store_true", help="print the import graph")
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent)
    args = parser.parse_args()
    root = args.root.resolve()

    allowed = {layer: below(layer) for layer in LAYERS}
    graph = {layer: {} for layer in LAYERS}
    upward = []
    for layer, name, number, target, target_layer in includes(root):
        shown = target_layer or target.split("/", 1)[0] + "/"
        graph[layer][shown] = graph[layer].get(shown, 0) + 1
        if target_layer not in allowed[layer]:
            upward.append(f"{name}:{number}: {layer} includes {target}, which is not below it")

    if args.graph:
        for layer in LAYERS:
            edges = ", ".join(f"{lower} ({count})" for lower, count in sorted(graph[layer].items()) if lower != layer)
            print(f"{layer} -> {edges or '-'}")
    for line in upward:
        print(line, file=sys.stderr)
    if upward:
        print(f"Layers: {len(upward)} include(s) point up the library order (tools/check-layers.py).", file=sys.stderr)
        return 1
    if not args.graph:
        print("Layers: every include points down the library order.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
