#!/usr/bin/env python3
"""Writes the weapon models and the muzzle flash into assets/models/<name>.glb.

Each weapon is laid out from primitives in tools/scenes/weapons.py (metres; barrels along +x, bows upright in
the xy plane), centred as the selection screens spin it, and written as one node per part, vertex-coloured, so
an artist can open, move and repaint any part. The scenes name these models as meshes ("weapon_pistol", ...).
Run from anywhere: python3 tools/models/weapon_models.py (TR_ASSETS_OUT=DIR writes into DIR/models instead)."""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep the repository free of caches

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "scenes"))

import glb  # noqa: E402
import shapes  # noqa: E402
from target_models import hex_color, out_dir  # noqa: E402
from weapons import BOWS, GUNS, centred, model_name  # noqa: E402


def glb_parts(objects):
    """One glTF part per primitive, placed as its scene object was."""
    return [glb.Part(name, [(corners, color, "paint", normals) for corners, normals in tris])
            for name, tris, color in shapes.from_objects(objects)]


def weapon(parts):
    return glb_parts(centred(parts))


def muzzle_flash():
    """A burst seen from behind the gun: a hot core, a flame cone along +Z and six spikes round it, so it has
    depth when the gun turns, not a flat disc."""
    core, flame, tip = hex_color(0xfff6d0), hex_color(0xffc34d), hex_color(0xff7a1a)
    faces = []
    # Core: a small flat-shaded ball.
    for corners, normals in shapes.placed(shapes.sphere(), scale=(0.022, 0.022, 0.022)):
        faces.append((corners, core, "paint", normals))
    # Flame: a cone from the muzzle forwards.
    for corners, normals in shapes.placed(shapes.cone(), pos=(0, 0, 0.03), rot=(90, 0, 0), scale=(0.03, 0.06, 0.03)):
        faces.append((corners, flame, "paint", normals))
    # Spikes: thin double-sided blades in the muzzle's plane, tilted a little forwards.
    for k in range(6):
        a = math.radians(30 + 60 * k)
        out = (math.cos(a), math.sin(a), 0.0)
        side = (-math.sin(a) * 0.008, math.cos(a) * 0.008, 0.0)
        base = (out[0] * 0.012, out[1] * 0.012, 0.0)
        end = (out[0] * 0.05, out[1] * 0.05, 0.018)
        left = tuple(b + s for b, s in zip(base, side))
        right = tuple(b - s for b, s in zip(base, side))
        faces.append(([left, end, right], tip, "paint"))
        faces.append(([right, end, left], tip, "paint"))
    return [glb.Part("Flash", faces)]


MATERIALS = [glb.Material("paint")]


def main():
    folder = out_dir()
    os.makedirs(folder, exist_ok=True)
    for name, parts, _, _ in GUNS + BOWS:
        glb.write(os.path.join(folder, model_name(name) + ".glb"), weapon(parts()), MATERIALS)
    glb.write(os.path.join(folder, "muzzle_flash.glb"), muzzle_flash(), MATERIALS)


if __name__ == "__main__":
    main()
