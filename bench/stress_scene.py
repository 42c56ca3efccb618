#!/usr/bin/env python3
"""The benchmark's stress scene: a field of 3,000 boxes of four materials under one shadowing sun, so the
cost of many objects shows beside the cost of pixels. Not part of the game's build order: bench/frames
writes it into a temporary assets folder with `write(assets_dir)`."""
import json
import os
import random
import sys

MATERIALS = {"stress_clay": "#c8643c", "stress_wood": "#9a6a3a", "stress_stone": "#8d9499", "stress_leaf": "#5f9a3c"}
ROWS, COLUMNS, SPACING = 50, 60, 2.0


def boxes():
    rng = random.Random(3000)
    names = list(MATERIALS)
    out = []
    for r in range(ROWS):
        for c in range(COLUMNS):
            height = round(rng.uniform(0.4, 2.2), 2)
            out.append({
                "name": f"Box {r} {c}",
                "position": [round((c - COLUMNS / 2) * SPACING, 2), height / 2, round(r * SPACING + 4, 2)],
                "rotation": [0, rng.randrange(0, 90), 0],
                "scale": [1, height, 1],
                "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [names[(r * COLUMNS + c) % 4]]}],
            })
    return out


def scene():
    return {"objects": [
        {"name": "Look", "components": [{"type": "SceneLook", "horizonColor": "#cfe8f7", "zenithColor": "#3d8fd6",
                                         "groundColor": "#c9a36b", "sunDisc": True}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 8, -2], "rotation": [28, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "clear": "Sky"}]},
        {"name": "Sun", "rotation": [50, -35, 0],
         "components": [{"type": "Light", "kind": "Directional", "color": "#fff1d6", "intensity": 1.1,
                         "shadows": True}]},
        {"name": "Ground", "position": [0, 0, 50], "scale": [140, 1, 120],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "color": "#d8b37a"}]},
        {"name": "Field", "children": boxes()},
    ]}


def write(assets_dir):
    os.makedirs(os.path.join(assets_dir, "scenes"), exist_ok=True)
    os.makedirs(os.path.join(assets_dir, "materials"), exist_ok=True)
    for name, color in MATERIALS.items():
        with open(os.path.join(assets_dir, "materials", name + ".json"), "w") as f:
            json.dump({"shader": "lit", "color": color}, f)
    with open(os.path.join(assets_dir, "scenes", "Stress.json"), "w") as f:
        json.dump(scene(), f)


if __name__ == "__main__":
    write(sys.argv[1] if len(sys.argv) > 1 else ".")
