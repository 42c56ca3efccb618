"""The weapons' shapes, laid out from primitives (metres; barrels along +x, bows upright in the xy plane), which
tools/models/weapon_models.py writes as model files; the scenes show those models, and the turntable spins one."""

import os
import sys

from ranges import along_x, along_z, box, mesh, rod
from scene_json import comp, obj, vec

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "models"))
from shapes import euler  # noqa: E402  the engine's rotation order, shared with the model writers

STEEL, DARK, BLACK, WOOD, WOOD_DARK = "#5d636b", "#33373d", "#1f2226", "#8b5a2b", "#5c3a1e"


def pistol():
    return [
        box("Slide", "#3b4048", (0.02, 0.045, 0), (0.22, 0.045, 0.032)),
        box("Frame", "#24272c", (0.005, 0.012, 0), (0.19, 0.026, 0.028)),
        along_x("Muzzle", "cylinder", BLACK, (0.133, 0.047, 0), 0.012, 0.02),
        rod("Grip", "box", "#6b4a2f", (-0.085, -0.1), (-0.06, 0.0), 0.046, 0.03),
        box("Trigger Guard", "#24272c", (0.0, -0.02, 0), (0.05, 0.008, 0.012)),
        box("Trigger", BLACK, (-0.012, -0.008, 0), (0.008, 0.02, 0.008)),
        box("Front Sight", BLACK, (0.12, 0.072, 0), (0.008, 0.01, 0.008)),
        box("Rear Sight", BLACK, (-0.078, 0.072, 0), (0.01, 0.01, 0.02)),
        rod("Hammer", "box", BLACK, (-0.088, 0.055), (-0.1, 0.075), 0.012, 0.01),
    ]


def revolver():
    return [
        box("Frame", STEEL, (-0.01, 0.02, 0), (0.13, 0.05, 0.03)),
        rod("Backstrap", "box", STEEL, (-0.085, -0.01), (-0.06, 0.04), 0.03, 0.03),
        along_x("Drum", "cylinder", "#80868e", (0.005, 0.025, 0), 0.065, 0.068),
        along_x("Barrel", "cylinder smooth", "#4a4f56", (0.16, 0.045, 0), 0.22, 0.024),
        box("Rib", "#4a4f56", (0.16, 0.059, 0), (0.22, 0.01, 0.012)),
        along_x("Ejector Rod", "cylinder smooth", "#80868e", (0.1, 0.022, 0), 0.1, 0.011),
        rod("Grip", "box", WOOD, (-0.125, -0.09), (-0.07, 0.0), 0.046, 0.034),
        rod("Hammer", "box", DARK, (-0.055, 0.04), (-0.075, 0.07), 0.014, 0.01),
        box("Trigger Guard", STEEL, (-0.01, -0.015, 0), (0.05, 0.008, 0.012)),
        box("Trigger", DARK, (-0.02, -0.004, 0), (0.008, 0.02, 0.008)),
        box("Front Sight", DARK, (0.26, 0.066, 0), (0.012, 0.012, 0.006)),
    ]


def shotgun():
    return [
        along_x("Barrel L", "cylinder smooth", "#2e3238", (0.14, 0.03, -0.011), 0.36, 0.021),
        along_x("Barrel R", "cylinder smooth", "#2e3238", (0.14, 0.03, 0.011), 0.36, 0.021),
        box("Rib", "#2e3238", (0.14, 0.043, 0), (0.36, 0.006, 0.01)),
        box("Receiver", "#a3a9b0", (-0.08, 0.022, 0), (0.1, 0.05, 0.04)),
        box("Forend", WOOD, (0.05, 0.01, 0), (0.16, 0.026, 0.036)),
        rod("Wrist", "box", WOOD, (-0.16, -0.01), (-0.12, 0.015), 0.04, 0.032),
        rod("Stock", "box", WOOD, (-0.32, -0.03), (-0.14, 0.005), 0.055, 0.036),
        rod("Butt Plate", "box", "#3a2a1e", (-0.333, -0.065), (-0.322, 0.0), 0.014, 0.038),
        box("Trigger Guard", DARK, (-0.1, -0.012, 0), (0.05, 0.008, 0.012)),
        box("Trigger", DARK, (-0.105, -0.002, 0), (0.008, 0.018, 0.008)),
    ]


def sniper_rifle():
    olive = "#5b6b3a"
    return [
        along_x("Barrel", "cylinder smooth", "#2a2d31", (0.17, 0.03, 0), 0.32, 0.017),
        along_x("Muzzle Brake", "cylinder", BLACK, (0.335, 0.03, 0), 0.03, 0.026),
        box("Receiver", "#3d434a", (-0.02, 0.03, 0), (0.14, 0.04, 0.03)),
        box("Forend", olive, (0.1, 0.016, 0), (0.17, 0.032, 0.034)),
        rod("Stock", "box", olive, (-0.3, -0.005), (-0.09, 0.02), 0.055, 0.034),
        box("Cheek Rest", olive, (-0.2, 0.05, 0), (0.1, 0.02, 0.03)),
        box("Butt Pad", BLACK, (-0.305, 0.0, 0), (0.014, 0.07, 0.036)),
        along_x("Scope", "cylinder smooth", BLACK, (-0.01, 0.085, 0), 0.17, 0.028),
        along_x("Scope Bell", "cylinder smooth", BLACK, (0.09, 0.085, 0), 0.04, 0.042),
        along_x("Lens", "cylinder smooth", "#7cc4ff", (0.111, 0.085, 0), 0.004, 0.034),
        along_x("Eyepiece", "cylinder smooth", BLACK, (-0.1, 0.085, 0), 0.03, 0.034),
        box("Mount 1", DARK, (-0.045, 0.06, 0), (0.012, 0.03, 0.02)),
        box("Mount 2", DARK, (0.035, 0.06, 0), (0.012, 0.03, 0.02)),
        along_z("Bolt", "cylinder smooth", "#9aa0a6", (-0.05, 0.035, 0.03), 0.04, 0.009),
        mesh("Bolt Knob", "sphere", "#9aa0a6", (-0.05, 0.035, 0.053), scale=(0.018, 0.018, 0.018)),
        box("Magazine", BLACK, (-0.005, -0.01, 0), (0.03, 0.045, 0.024)),
        box("Trigger Guard", DARK, (-0.07, -0.006, 0), (0.045, 0.008, 0.012)),
    ]


def mirror_y(points):
    """A full limb from the upper half (grip first): the lower half is its mirror."""
    lower = [(x, -y) for x, y in reversed(points[1:])]
    return lower + points


def limb(points, color, thick=0.018, depth=0.026):
    return [rod(f"Limb {i + 1}", "box", color, a, b, thick, depth) for i, (a, b) in enumerate(zip(points, points[1:]))]


def string(a, b, name="String", color="#f2efe6"):
    return rod(name, "cylinder smooth", color, a, b, 0.006)


def wooden_bow():
    h, depth = 0.25, 0.065
    upper = [(depth * (s / 3) ** 2, h * s / 3) for s in range(4)]
    pts = mirror_y(upper)
    tip = pts[-1]
    return limb(pts, WOOD) + [
        box("Grip", "#4a2f1b", (0.004, 0, 0), (0.03, 0.09, 0.032)),
        string((tip[0], -tip[1]), tip),
    ]


def recurve_bow():
    upper = [(0, 0), (0.022, 0.07), (0.052, 0.14), (0.078, 0.2), (0.088, 0.235), (0.08, 0.258), (0.06, 0.272)]
    pts = mirror_y(upper)
    return limb(pts, WOOD_DARK, 0.017) + [
        box("Riser", "#2b2f36", (0.0, 0, 0), (0.034, 0.13, 0.034)),
        box("Grip", "#8a6a4a", (0.006, -0.01, 0), (0.03, 0.06, 0.036)),
        box("Arrow Rest", "#c0c6cc", (-0.006, 0.04, 0.02), (0.012, 0.006, 0.012)),
        string((0.088, -0.235), (0.088, 0.235)),
    ]


def longbow():
    h, depth = 0.3, 0.055
    upper = [(depth * (s / 3) ** 2, h * s / 3) for s in range(4)]
    pts = mirror_y(upper)
    tip = pts[-1]
    return limb(pts, "#b07a3e", 0.016) + [
        box("Grip", "#3f6b3a", (0.004, 0, 0), (0.028, 0.08, 0.03)),
        mesh("Nock Top", "sphere", "#e9d8b4", (tip[0], tip[1], 0), scale=(0.02, 0.02, 0.02)),
        mesh("Nock Bottom", "sphere", "#e9d8b4", (tip[0], -tip[1], 0), scale=(0.02, 0.02, 0.02)),
        string((tip[0], -tip[1]), tip),
    ]


def compound_bow():
    silver, riser = "#c0c6cc", "#2f4a4f"
    top, bottom = (0.05, 0.2), (0.05, -0.2)
    parts = [
        box("Riser", riser, (-0.012, 0, 0), (0.034, 0.26, 0.03)),
        rod("Riser Top", "box", riser, (-0.012, 0.12), (0.01, 0.16), 0.03, 0.03),
        rod("Riser Bottom", "box", riser, (0.01, -0.16), (-0.012, -0.12), 0.03, 0.03),
        box("Grip", "#1f2226", (0.006, -0.02, 0), (0.03, 0.06, 0.036)),
        rod("Limb Top", "box", "#3b3f45", (0.005, 0.15), top, 0.02, 0.034),
        rod("Limb Bottom", "box", "#3b3f45", bottom, (0.005, -0.15), 0.02, 0.034),
        along_z("Cam Top", "cylinder smooth", silver, (top[0], top[1], 0), 0.014, 0.05),
        along_z("Cam Bottom", "cylinder smooth", silver, (bottom[0], bottom[1], 0), 0.014, 0.05),
        string((0.075, -0.2), (0.075, 0.2)),
        rod("Cable 1", "cylinder smooth", "#3a3a3a", (0.03, -0.215), (0.065, 0.185), 0.004, z=0.006),
        rod("Cable 2", "cylinder smooth", "#3a3a3a", (0.03, 0.215), (0.065, -0.185), 0.004, z=-0.006),
        box("Sight", "#f08a24", (-0.03, 0.05, 0.02), (0.03, 0.03, 0.008)),
        along_x("Stabiliser", "cylinder smooth", "#1f2226", (-0.09, -0.05, 0), 0.13, 0.014),
    ]
    return parts


GUNS = [
    # name, parts, length in metres, stats: damage, fire rate, accuracy
    ("Pistol", pistol, 0.3, (0.35, 0.75, 0.5)),
    ("Revolver", revolver, 0.37, (0.6, 0.45, 0.7)),
    ("Shotgun", shotgun, 0.6, (0.9, 0.3, 0.35)),
    ("Sniper Rifle", sniper_rifle, 0.6, (1.0, 0.2, 0.95)),
]
BOWS = [
    # name, parts, height in metres, stats: damage, draw speed, accuracy
    ("Wooden Bow", wooden_bow, 0.5, (0.35, 0.6, 0.5)),
    ("Recurve Bow", recurve_bow, 0.55, (0.55, 0.7, 0.65)),
    ("Longbow", longbow, 0.6, (0.75, 0.4, 0.8)),
    ("Compound Bow", compound_bow, 0.45, (0.95, 0.85, 0.95)),
]


def centred(parts):
    """Moves the parts so their bounding box is centred on the origin: the spin then stays in place."""
    lo, hi = [1e9] * 3, [-1e9] * 3
    for p in parts:
        pos, size, rot = p.get("position", [0, 0, 0]), p.get("scale", [1, 1, 1]), p.get("rotation", [0, 0, 0])
        for corner in ((sx, sy, sz) for sx in (-0.5, 0.5) for sy in (-0.5, 0.5) for sz in (-0.5, 0.5)):
            c = euler(rot, [corner[i] * size[i] for i in range(3)])
            for i in range(3):
                lo[i], hi[i] = min(lo[i], pos[i] + c[i]), max(hi[i], pos[i] + c[i])
    mid = [(lo[i] + hi[i]) / 2 for i in range(3)]
    for p in parts:
        p["position"] = vec([p.get("position", [0, 0, 0])[i] - mid[i] for i in range(3)])
    return parts


def model_name(name):
    """The weapon's model file, assets/models/<model_name>.glb, and its mesh name."""
    return "weapon_" + name.lower().replace(" ", "_")


def model(name):
    """The weapon's model, centred as its parts were."""
    return mesh("Model", model_name(name), "#ffffff")


def turntable(name, position):
    """A weapon model on a slow spin that also runs while the game is paused."""
    spin = comp("Animator", defaultState="Spin", states=[{
        "name": "Spin", "unscaledTime": True, "clip": {"loop": True, "tracks": [{
            "path": "Spin", "property": "Rotation",
            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 8, "value": [0, 360, 0]}]}]}}])
    return obj(name, spin, active=False, pos=position, children=[obj("Spin", children=[model(name)])])
