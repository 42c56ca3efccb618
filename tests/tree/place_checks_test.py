#!/usr/bin/env python3
"""The places' props drawn by their models: every collider stays where it was, every still piece is drawn by the
model and by nothing else, and the checks read the drawn pieces from the model, so a prop moved into the targets'
lane or in front of a target is still caught, with or without a collider.
Usage: place_checks_test.py SOURCE_DIR"""

import os
import sys
import unittest

sys.dont_write_bytecode = True

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "scenes"))

import environments as places  # noqa: E402
import targets  # noqa: E402


def objects(o):
    yield o
    for c in o.get("children", []):
        yield from objects(c)


def still(o):
    """The objects the model should draw: lit, shadowed primitives with no moving object above them."""
    if any(c["type"] not in places.STILL for c in o.get("components", [])):
        return
    if places.modelled(o):
        yield o
    for c in o.get("children", []):
        yield from still(c)


def moved(n, prop, pos):
    """Place n's layout with one prop stood somewhere else."""
    env = places.layout(n)
    for o in env["children"]:
        if o["name"] == prop:
            o["position"] = list(pos)
            return env
    raise KeyError(prop)


class PlaceModels(unittest.TestCase):
    def test_every_place_passes_its_checks(self):
        for n in range(len(places.PLACES)):
            with self.subTest(place=n):
                self.assertEqual(places.problems(*places.placed_split(n)), [])

    def test_colliders_stay_and_each_still_piece_is_drawn_once(self):
        for n in range(len(places.PLACES)):
            with self.subTest(place=n):
                env = places.layout(n)
                scene, pieces = places.split(env, places.model_name(n))
                self.assertEqual(places.world_colliders(scene), places.world_colliders(env))
                self.assertEqual([p[1] for p in pieces], [o["name"] for o in still(env)])
                self.assertEqual([o["name"] for o in still(scene)], [])
                props = scene["children"][0]
                self.assertEqual(props["components"], [{"type": "MeshRenderer", "mesh": places.model_name(n)}])
                # What moves or glows is still drawn as it was.
                kinds = {c["type"] for o in objects(scene) for c in o.get("components", [])}
                before = {c["type"] for o in objects(env) for c in o.get("components", [])}
                self.assertEqual(kinds, before)

    def test_a_prop_in_the_lane_is_caught(self):
        cases = [  # (place, prop, where, the starts of what the check says)
            (0, "Crate 1", (2, 0, 20), ["Box: collider enters the lane", "Crate 1/Box enters the lane"]),
            (0, "Cactus 5", (2, 0, 20), ["Cactus 5/Trunk enters the lane"]),  # no collider: only the model has it
            (1, "Barn", (0, 0, 30), ["Barn/Walls enters the lane"]),
        ]
        for n, prop, pos, expected in cases:
            with self.subTest(prop=prop):
                found = places.problems(*places.split(moved(n, prop, pos), places.model_name(n)))
                for start in expected:
                    self.assertTrue(any(p.startswith(start) for p in found), (start, found))

    def test_a_prop_in_front_of_a_target_hides_it(self):
        g, problems = targets.group("gun", 1)
        self.assertEqual(problems, [])
        pos = g.targets[0][1]
        eye = targets.EYES[0]
        between = ((pos[0] + eye[0]) / 2, 0, (pos[2] + eye[2]) / 2)
        scenery = places.drawn_boxes(*places.split(moved(0, "Cactus 5", between), places.model_name(0)))
        found = g.check(len(g.targets), scenery)
        self.assertTrue(any("Target 1" in p and "behind Cactus 5/" in p for p in found), found)


if __name__ == "__main__":
    unittest.main()
