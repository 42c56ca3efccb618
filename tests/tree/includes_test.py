#!/usr/bin/env python3
"""Holds every include in engine/, kits/ and game/ to the layer targets the build links.

A file may include headers of its own target and of the targets its target links (layer_links.txt, written
by CMake from the real link lists); a header may include only what its target links PUBLIC, since whoever
includes the header sees those too. Nothing includes tests/. Prints file:line for each break and fails.
Usage: includes_test.py SOURCE_DIR LAYER_LINKS_FILE"""

import os
import re
import sys

LAYERS = ("engine", "kits", "game")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LINK_ONLY = re.compile(r"^\$<LINK_ONLY:(.*)>$")


def read_links(path):
    """target -> (every linked target, the publicly linked ones)."""
    links = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip():
                continue
            target, rest = line.split(":", 1)
            every, public = (part.strip() for part in rest.split("|"))
            public_names = {n for n in public.split(";") if n and not LINK_ONLY.match(n)}
            links[target.strip()] = ({n for n in every.split(";") if n}, public_names)
    return links


def owner(path):
    """The target a repository path belongs to, "tests" for the tests, None outside the layers."""
    parts = path.split("/")
    if parts[0] == "engine":
        return "engine"
    if parts[0] == "kits" and len(parts) > 2:
        return "kit_" + parts[1]
    if parts[0] == "game":
        return "game" if path == "game/main.cpp" else "game_lib"
    if parts[0] == "tests":
        return "tests"
    return None


def layer_files(root):
    for layer in LAYERS:
        for folder, _, names in os.walk(os.path.join(root, layer)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def check(root, links):
    problems = []
    for path in sorted(layer_files(root)):
        target = owner(path)
        if target not in links:
            problems.append(f"{path}: no build target {target} for this folder")
            continue
        every, public = links[target]
        with open(os.path.join(root, path), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = m.group(1)
                used = owner(header)
                where = f"{path}:{number}: includes {header}"
                if used is None or used == target:
                    continue
                if used == "tests":
                    problems.append(f"{where}: nothing in {path.split('/')[0]}/ may use the tests")
                elif used not in every:
                    problems.append(f"{where}, but {target} does not link {used}")
                elif path.endswith(".h") and used not in public:
                    problems.append(f"{where} in a header, but {target} links {used} PRIVATE")
    return problems


def main():
    root, links_file = sys.argv[1], sys.argv[2]
    problems = check(root, read_links(links_file))
    for p in problems:
        print(p)
    if problems:
        sys.exit(f"{len(problems)} include(s) cross the layers")
    print("includes keep to the layers")


if __name__ == "__main__":
    main()
