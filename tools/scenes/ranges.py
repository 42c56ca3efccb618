"""3D pieces for the screens' backdrops: primitives, camera poses, skies, props and three small ranges."""

import math

from scene_json import comp, obj

SCREEN_W, SCREEN_H = 1280, 720


def mesh(name, shape, color, pos=None, rot=None, scale=None, shadows=None, children=()):
    return obj(name, comp("MeshRenderer", mesh=shape, color=color, castShadows=shadows), pos=pos, rot=rot,
               scale=scale, children=children)


def rod(name, shape, color, a, b, thick, depth=None, z=0.0):
    """A box or cylinder from point a to point b in the xy plane (its long axis is its local y)."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    turn = math.degrees(math.atan2(-dx, dy))
    return mesh(name, shape, color, pos=((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, z), rot=(0, 0, turn),
                scale=(thick, length, thick if depth is None else depth))


def along_x(name, shape, color, pos, length, thick):
    """A cylinder lying along x: barrels, scopes, drums."""
    return mesh(name, shape, color, pos=pos, rot=(0, 0, 90), scale=(thick, length, thick))


def along_z(name, shape, color, pos, length, thick):
    return mesh(name, shape, color, pos=pos, rot=(90, 0, 0), scale=(thick, length, thick))


def box(name, color, pos, size, rot=None):
    return mesh(name, "box", color, pos=pos, rot=rot, scale=size)


class View:
    """A camera pose and the maths to put things at a screen point."""

    def __init__(self, pos, pitch, fov=55):
        self.pos, self.pitch, self.fov = pos, pitch, fov

    def camera(self):
        return obj("Main Camera", comp("Camera", fieldOfView=self.fov, nearClip=0.05, farClip=400, clear="Sky"),
                   comp("SoundListener"), tag="MainCamera", pos=self.pos, rot=(self.pitch, 0, 0))

    def at_screen(self, sx, sy, distance):
        p = math.radians(self.pitch)
        forward = (0, -math.sin(p), math.cos(p))
        up = (0, math.cos(p), math.sin(p))
        half_h = distance * math.tan(math.radians(self.fov / 2))
        half_w = half_h * SCREEN_W / SCREEN_H
        nx, ny = (sx - SCREEN_W / 2) / (SCREEN_W / 2), (SCREEN_H / 2 - sy) / (SCREEN_H / 2)
        return tuple(self.pos[i] + forward[i] * distance + up[i] * ny * half_h + (nx * half_w if i == 0 else 0)
                     for i in range(3))


def look(sky):
    skies = {
        "noon": dict(horizonColor="#d6ecf8", zenithColor="#3b8ad9", groundColor="#c9a36b",
                     ambientColor="#7d8aa3", ambientGroundColor="#5e5040", fogDensity=0.008),
        "morning": dict(horizonColor="#f6dcd6", zenithColor="#6aa6de", groundColor="#6f9a55",
                        ambientColor="#8290ab", ambientGroundColor="#4f5a40", fogDensity=0.01),
        "sunset": dict(horizonColor="#ffc48a", zenithColor="#4f6fb8", groundColor="#a9774a",
                       ambientColor="#86727a", ambientGroundColor="#5a4234", fogDensity=0.009),
    }
    return obj("Look", comp("SceneLook", sunDisc=True, **skies[sky]))


def sun(rot, color="#fff1d6", intensity=0.85):
    return obj("Sun", comp("Light", kind="Directional", color=color, intensity=intensity, shadows=True,
                           shadowDarkness=0.45), rot=rot)


def ground(color, size=400):
    return mesh("Ground", "plane", color, scale=(size, 1, size), shadows=False)


def paper_target(name, pos, size=0.9, turn=0):
    """Red and white rings on a wooden easel."""
    parts = [box("Board", "#9a6a3c", (0, size * 0.55 + 0.55, 0.04), (size * 1.05, size * 1.05, 0.05))]
    rings = ["#f4f1ea", "#d63a2f", "#f4f1ea", "#d63a2f", "#f7c948"]
    for i, c in enumerate(rings):
        d = size * (1 - i * 0.19)
        parts.append(along_z(f"Ring {i + 1}", "cylinder", c, (0, size * 0.55 + 0.55, -0.005 * (i + 1)), 0.01, d))
    parts.append(rod("Leg L", "box", "#6e4a2a", (-size * 0.45, 0), (-size * 0.2, size + 0.4), 0.07, z=0.1))
    parts.append(rod("Leg R", "box", "#6e4a2a", (size * 0.45, 0), (size * 0.2, size + 0.4), 0.07, z=0.1))
    return obj(name, pos=pos, rot=(0, turn, 0), children=parts)


def bottle(name, pos, color):
    return obj(name, pos=pos, scale=(1.5, 1.5, 1.5), children=[
        mesh("Body", "cylinder smooth", color, (0, 0.11, 0), scale=(0.09, 0.22, 0.09)),
        mesh("Neck", "cylinder smooth", color, (0, 0.26, 0), scale=(0.035, 0.09, 0.035)),
        mesh("Band", "cylinder smooth", "#f1e4c4", (0, 0.1, 0), scale=(0.095, 0.07, 0.095)),
    ])


def fence(name, x0, x1, z, posts=5, color="#8a5a33"):
    parts = []
    for i in range(posts):
        x = x0 + (x1 - x0) * i / (posts - 1)
        parts.append(box(f"Post {i + 1}", "#6e4526", (x, 0.55, 0), (0.14, 1.1, 0.14)))
    for i, y in enumerate((0.45, 0.95)):
        parts.append(box(f"Rail {i + 1}", color, ((x0 + x1) / 2, y, -0.06), (x1 - x0 + 0.3, 0.12, 0.05)))
    return obj(name, pos=(0, 0, z), children=parts)


def crate(name, pos, size=0.8, turn=0):
    return obj(name, pos=pos, rot=(0, turn, 0), children=[
        box("Box", "#b7793f", (0, size / 2, 0), (size, size, size)),
        box("Slat", "#8f5a2b", (0, size / 2, -size / 2 - 0.005), (size * 1.01, size * 0.16, 0.02)),
    ])


def barrel(name, pos, color="#a0522d"):
    return obj(name, pos=pos, children=[
        mesh("Staves", "cylinder smooth", color, (0, 0.45, 0), scale=(0.6, 0.9, 0.6)),
        mesh("Hoop", "cylinder smooth", "#3d3d3d", (0, 0.7, 0), scale=(0.62, 0.06, 0.62)),
        mesh("Hoop 2", "cylinder smooth", "#3d3d3d", (0, 0.2, 0), scale=(0.62, 0.06, 0.62)),
    ])


def cactus(name, pos, height=2.2):
    green = "#4f8f3a"
    return obj(name, pos=pos, children=[
        mesh("Trunk", "cylinder", green, (0, height / 2, 0), scale=(0.34, height, 0.34)),
        mesh("Top", "sphere", green, (0, height, 0), scale=(0.34, 0.3, 0.34)),
        mesh("Arm L", "cylinder", green, (-0.32, height * 0.55, 0), scale=(0.22, 0.7, 0.22)),
        box("Joint L", green, (-0.18, height * 0.4, 0), (0.36, 0.2, 0.2)),
        mesh("Arm R", "cylinder", green, (0.3, height * 0.7, 0), scale=(0.2, 0.55, 0.2)),
        box("Joint R", green, (0.16, height * 0.55, 0), (0.32, 0.18, 0.18)),
    ])


def mesa(name, pos, size, color, turn=12):
    w, h, d = size
    return obj(name, pos=pos, rot=(0, turn, 0), children=[
        box("Base", color, (0, h * 0.3, 0), (w, h * 0.6, d)),
        box("Rock", color, (-w * 0.06, h * 0.75, 0), (w * 0.72, h * 0.3, d * 0.8)),
        box("Cap", "#d98a55", (-w * 0.06, h * 0.92, 0), (w * 0.78, h * 0.06, d * 0.86)),
    ])


def tree(name, pos, height=4.0, color="#3f8a45"):
    return obj(name, pos=pos, children=[
        mesh("Trunk", "cylinder", "#7a5230", (0, height * 0.2, 0), scale=(0.3, height * 0.4, 0.3)),
        mesh("Crown", "cone", color, (0, height * 0.6, 0), scale=(height * 0.45, height * 0.6, height * 0.45)),
        mesh("Crown Top", "cone", color, (0, height * 0.88, 0), scale=(height * 0.32, height * 0.4, height * 0.32)),
    ])


def hill(name, pos, size, color):
    return mesh(name, "sphere smooth", color, pos, scale=size, shadows=False)


def flag(name, pos, color):
    return obj(name, pos=pos, children=[
        mesh("Pole", "cylinder", "#dddddd", (0, 1.5, 0), scale=(0.06, 3, 0.06)),
        box("Cloth", color, (0.35, 2.7, 0), (0.7, 0.45, 0.02)),
    ])


def hay_bale(name, pos):
    return mesh(name, "cylinder", "#e3c16f", pos, rot=(0, 0, 90), scale=(1.1, 1.2, 1.1))


def desert_range():
    """A sunny shooting range: fence with bottles, crates, barrels, cacti, mesas."""
    return [
        look("noon"), sun((48, -30, 0)), ground("#e2bd82"),
        fence("Fence", -4, 4, 4.5),
        # On the top rail.
        *[bottle(f"Bottle {i + 1}", (x, 1.01, 4.44), c) for i, (x, c) in
          enumerate([(-2.6, "#2f9e57"), (-1.3, "#8a4b1c"), (-0.4, "#bfe3d0"), (1.0, "#2f9e57"), (2.6, "#8a4b1c")])],
        crate("Crate 1", (-5.2, 0, 5), 0.9, 15), crate("Crate 2", (-5.1, 0.9, 5.1), 0.7, -10),
        crate("Crate 3", (5.3, 0, 4.4), 0.9, -20),
        barrel("Barrel 1", (4.2, 0, 7.5)), barrel("Barrel 2", (-3.6, 0, 8.2), "#8b4a2b"),
        paper_target("Target 1", (-1.6, 0, 12), 1.0), paper_target("Target 2", (1.8, 0, 14), 1.0, 8),
        cactus("Cactus 1", (-8, 0, 14), 2.6), cactus("Cactus 2", (9, 0, 18), 2.2),
        cactus("Cactus 3", (-13, 0, 26), 3.0),
        mesa("Mesa 1", (-30, 0, 80), (26, 14, 14), "#c46a3c"), mesa("Mesa 2", (18, 0, 95), (34, 20, 16), "#b65a33"),
        mesa("Mesa 3", (55, 0, 75), (18, 10, 12), "#c8774a"),
    ]


def meadow_range():
    """A green archery meadow: target stands, hay bales, flags, trees and hills."""
    return [
        look("morning"), sun((42, -40, 0), "#fff0dc", 0.9), ground("#86bf5e"),
        paper_target("Target 1", (-2.8, 0, 10), 1.1, -8), paper_target("Target 2", (0.4, 0, 13), 1.1),
        paper_target("Target 3", (3.8, 0, 11), 1.1, 10),
        hay_bale("Hay 1", (-5.5, 0.55, 8)), hay_bale("Hay 2", (5.8, 0.55, 7)), hay_bale("Hay 3", (6.3, 1.6, 7.2)),
        flag("Flag 1", (-7, 0, 14), "#e04a3a"), flag("Flag 2", (8, 0, 16), "#f2c230"),
        tree("Tree 1", (-12, 0, 22), 5), tree("Tree 2", (-17, 0, 30), 6, "#367a3d"),
        tree("Tree 3", (13, 0, 24), 5.5), tree("Tree 4", (19, 0, 34), 6.5, "#367a3d"),
        tree("Tree 5", (-6, 0, 38), 5),
        hill("Hill 1", (-40, -6, 90), (90, 30, 40), "#6aa84f"), hill("Hill 2", (30, -8, 110), (110, 36, 50), "#5e9c45"),
        hill("Hill 3", (80, -5, 80), (70, 24, 40), "#74b25a"),
    ]


def sunset_range():
    """The stand-in for the range: lanes with a bench, targets far out, warm low sun."""
    lanes = [box(f"Lane {i + 1}", "#c9a36b" if i % 2 else "#d6b27c", (-3 + i * 2, 0.005, 15), (1.9, 0.01, 30))
             for i in range(4)]
    return [
        look("sunset"), sun((18, -25, 0), "#ffd2a0", 0.95), ground("#cf9f66"),
        obj("Lanes", children=lanes),
        box("Firing Line", "#f4f1ea", (0, 0.012, -1.5), (8, 0.01, 0.12)),
        paper_target("Target 1", (-3, 0, 12), 1.0), paper_target("Target 2", (-1, 0, 16), 1.0),
        paper_target("Target 3", (1, 0, 20), 1.0), paper_target("Target 4", (3, 0, 14), 1.0),
        fence("Fence", -6, 6, 26, 7),
        barrel("Barrel 1", (-6, 0, 6)), crate("Crate 1", (6, 0, 8), 0.9, 20),
        cactus("Cactus 1", (-10, 0, 20), 2.8), cactus("Cactus 2", (11, 0, 30), 2.4),
        mesa("Mesa 1", (-25, 0, 90), (30, 16, 14), "#b65a33"), mesa("Mesa 2", (30, 0, 100), (36, 22, 16), "#a9532f"),
    ]
