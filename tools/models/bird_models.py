#!/usr/bin/env python3
"""Writes the bird's models into assets/models/: "bird_body" (flying, head up), "bird_body_limp" (hit, head and
tail drooping) and "bird_wing" (one wing's blade, beaten on its own by the "Flap" animation), laid out from the
primitives in tools/scenes/targets.py (facing +Z, feet at the origin), one node per part.
Run from anywhere: python3 tools/models/bird_models.py (TR_ASSETS_OUT=DIR writes into DIR/models instead)."""

import os
import sys

sys.dont_write_bytecode = True  # keep the repository free of caches

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "scenes"))

import glb  # noqa: E402
from target_models import out_dir  # noqa: E402
from targets import bird_body_parts, wing_blade  # noqa: E402
from weapon_models import MATERIALS, glb_parts  # noqa: E402


def main():
    folder = out_dir()
    os.makedirs(folder, exist_ok=True)
    glb.write(os.path.join(folder, "bird_body.glb"), glb_parts(bird_body_parts(False)), MATERIALS)
    glb.write(os.path.join(folder, "bird_body_limp.glb"), glb_parts(bird_body_parts(True)), MATERIALS)
    glb.write(os.path.join(folder, "bird_wing.glb"), glb_parts([wing_blade()]), MATERIALS)


if __name__ == "__main__":
    main()
