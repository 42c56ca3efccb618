#!/usr/bin/env python3
"""Writes each place's still props into assets/models/props_<place>.glb, from the layouts in
tools/scenes/environments.py: one node per prop ("Barn", "Crate 1", "Cliffs Left", ...), laid out where the place
stands (the file's origin is the place's), vertex-coloured, so an artist sees the whole place and can move or
repaint any prop. One model per place draws the place's still scenery in one call; the place templates keep the
props' colliders as objects of their own, so moving a prop here moves only its look.
Run from anywhere: python3 tools/models/prop_models.py (TR_ASSETS_OUT=DIR writes into DIR/models instead)."""

import os
import sys

sys.dont_write_bytecode = True  # keep the repository free of caches

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "scenes"))

import glb  # noqa: E402
from environments import PLACES, model_name, model_parts  # noqa: E402
from target_models import out_dir  # noqa: E402
from weapon_models import MATERIALS  # noqa: E402


def place_parts(n):
    return [glb.Part(name, [(corners, color, "paint", normals) for tris, color in pieces for corners, normals in tris])
            for name, pieces in model_parts(n)]


def main():
    folder = out_dir()
    os.makedirs(folder, exist_ok=True)
    for n in range(len(PLACES)):
        glb.write(os.path.join(folder, model_name(n) + ".glb"), place_parts(n), MATERIALS, shared=True)


if __name__ == "__main__":
    main()
