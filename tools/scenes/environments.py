#!/usr/bin/env python3
"""The gameplay scene's places and skies. `skies()` gives the five sky objects for the scene; running this
file writes the seven place templates assets/templates/environment_<n>.json (standard library only).

Each place is laid out below from primitives; what stands still and casts a shadow is then drawn by one model,
assets/models/props_<place>.glb (written by tools/models/prop_models.py from the same layout, one node per prop),
and those pieces keep only their colliders. Moving parts, lights and glows, the ground and the shadowless
flats stay primitives.

World: left-handed, Y up, +Z forward. The player stands near (1.5, 1.56, 7.3) looking along +Z; the targets'
lane (x -7..10, z 9..34, up to 6 m high) and the view of it stay empty, so scenery keeps to |x| beyond the
lane, behind it (z 36 and on) and behind the player."""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep the repository free of caches

from ranges import (along_x, along_z, barrel, box, cactus, crate, fence, flag, hay_bale, hill, mesa,  # noqa: E402
                    mesh, rod, tree)
from scene_json import comp, count_meshes, dump_object, obj  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "models"))
import shapes  # noqa: E402

from scene_json import assets_dir  # noqa: E402

TEMPLATES = assets_dir("templates")
LAYER = 2
WALLS = 3  # invisible walls and effect volumes: bodies meet them, shots and arrows pass
# Props whose pieces stop shots and arrows, by the start of their names.
SOLID = ("Crate", "Barrel", "Rock", "Boulder", "Hay", "Bale", "Straw", "Fence", "Stall", "Melon Stall")
MAX_MESHES = 150
# The lane with its view from the player: nothing but ground may enter it.
LANE = dict(x=(-7.5, 10.5), z=(7.0, 36.0), top=6.5)


# --- Skies ---

SKIES = [
    # name, look, sun rotation, sun colour, intensity, shadow darkness
    ("clear noon", dict(horizonColor="#cfe5f4", zenithColor="#2f7ed6", groundColor="#b9a27c",
                        ambientColor="#6f7a94", ambientGroundColor="#574f42", fogDensity=0.005),
     (55, 35, 0), "#fff4e2", 0.8, 0.45),
    ("soft morning", dict(horizonColor="#f6d8d4", zenithColor="#7cafe0", groundColor="#a89486",
                          ambientColor="#8a8fb2", ambientGroundColor="#5c5249", fogDensity=0.009),
     (26, -48, 0), "#ffe4d2", 0.8, 0.4),
    ("golden sunset", dict(horizonColor="#ffb56c", zenithColor="#4b5ea6", groundColor="#7a5038",
                           ambientColor="#8c7082", ambientGroundColor="#5c4034", fogDensity=0.008),
     (13, 60, 0), "#ffbf7e", 0.8, 0.5),
    ("overcast", dict(horizonColor="#a8bebd", zenithColor="#6c888d", groundColor="#7d8680", sunDisc=False,
                      ambientColor="#9cabad", ambientGroundColor="#6e716a", fogDensity=0.011),
     (62, 20, 0), "#e2ebe8", 0.45, 0.25),
    # The moon is the "sun": low in front of the player so its disc shows.
    ("starry night", dict(horizonColor="#1e2b4a", zenithColor="#050916", groundColor="#0b0e16", sunSize=4,
                          stars=True, starDensity=0.4, ambientColor="#36426c", ambientGroundColor="#1c1c28",
                          fogDensity=0.01),
     (20, 205, 0), "#a8bce8", 0.35, 0.5),
]


def skies():
    """"Sky 0".."Sky 4", all active: the level shows one and hides the rest. No sun is brighter than Sky 0's, so
    while all are live the renderer's pick (first look, brightest directional light) is Sky 0 with its own sun."""
    out = []
    for i, (_, look, rot, color, intensity, dark) in enumerate(SKIES):
        fields = dict(sunDisc=True, fog="ExponentialSquared", fogFromHorizon=True)
        fields.update(look)
        sun = obj("Sun", comp("Light", kind="Directional", color=color, intensity=intensity, shadows=True,
                              shadowDarkness=dark), rot=rot)
        out.append(on_layer(obj(f"Sky {i}", comp("SceneLook", **fields), children=[sun])))
    return out


# --- Small helpers ---


def on_layer(o):
    """The same object tree with every object on the props' layer (key placed after name and tag)."""
    out = {}
    for k, v in o.items():
        if k == "children":
            v = [on_layer(c) for c in v]
        out[k] = v
        if k == ("tag" if "tag" in o else "name"):
            out["layer"] = LAYER
    return out


def walls(o):
    """The same object on the walls' layer, which on_layer keeps."""
    out = {"name": o["name"], "layer": WALLS}
    out.update({k: v for k, v in o.items() if k != "name"})
    return out


def with_colliders(o):
    """Every box, cylinder and sphere piece of the object gets a box the size of its mesh (a sphere's a little
    smaller), so what is drawn is what a shot meets."""
    o = dict(o)
    shape = next((c.get("mesh") for c in o.get("components", []) if c["type"] == "MeshRenderer"), None)
    if shape in ("box", "cylinder", "cylinder smooth", "sphere", "sphere smooth"):
        side = 0.8 if shape.startswith("sphere") else 1
        o["components"] = o["components"] + [comp("BoxCollider", size=[side] * 3)]
    if "children" in o:
        o["children"] = [with_colliders(c) for c in o["children"]]
    return o


def solid_props(items):
    return [with_colliders(o) if o["name"].startswith(SOLID) else o for o in items]


def jitter(i, k=0):
    """A fixed pseudo-random number in 0..1, so the files never change between runs."""
    return ((i * 7919 + k * 104729 + 13) * 2654435761 % 4294967296) / 4294967296


def seg(name, shape, color, a, b, thick):
    """A box or cylinder from point a to point b in 3D (its long axis is its local y)."""
    d = [b[i] - a[i] for i in range(3)]
    length = math.sqrt(sum(x * x for x in d))
    pitch = math.degrees(math.atan2(math.hypot(d[0], d[2]), d[1]))
    yaw = math.degrees(math.atan2(d[0], d[2]))
    return mesh(name, shape, color, pos=[(a[i] + b[i]) / 2 for i in range(3)], rot=(pitch, yaw, 0),
                scale=(thick, length, thick))


def glow(name, shape, color, pos, scale):
    """Unlit, so it reads as a light source at night."""
    return obj(name, comp("MeshRenderer", mesh=shape, materials=["Unlit"], color=color, castShadows=False),
               pos=pos, scale=scale)


def ground(color, size=600):
    # The collider's top is the plane, y = 0.
    return obj("Ground", comp("MeshRenderer", mesh="plane", color=color, castShadows=False),
               comp("BoxCollider", size=[1, 1, 1], center=[0, -0.5, 0]), scale=(size, 1, size))


def flat_patch(name, color, pos, size, y=0.02):
    return mesh(name, "plane", color, pos=(pos[0], y, pos[1]), scale=(size[0], 1, size[1]), shadows=False)


# --- Ambient effects (their volumes and pens on the walls' layer: shots and arrows pass them) ---


def tumbleweed(name, pos, size=0.9):
    """A rolling bush: a ball of twigs on a light body that rolls in random gusts (its size is drawn at start)."""
    twigs = [box(f"Twig {k + 1}", "#8a6a3e", (0, 0, 0), (1.15, 0.07, 0.07), rot=r)
             for k, r in enumerate(((0, 0, 35), (40, 70, 80)))]
    return obj(name, comp("SphereCollider", radius=0.5),
               comp("Body", mass=0.4, drag=0.6, angularDrag=0.3),
               comp("TumbleweedScript"),
               pos=(pos[0], size * 0.5 + 0.05, pos[1]), scale=(size, size, size),
               children=[mesh("Ball", "sphere", "#c4a06a", (0, 0, 0), scale=(1, 1, 1)), *twigs])


def solid(o, size, center):
    """The same prop with a box that tumbleweeds bump into."""
    o = dict(o)
    o["components"] = o.get("components", []) + [comp("BoxCollider", size=list(size), center=list(center))]
    return o


def pen(name, x, z, height=2.0):
    """Invisible walls round the ground a tumbleweed may roll on, well clear of the targets' lane."""
    (x0, x1), (z0, z1) = x, z
    cx, cz, w, d, t = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0, 0.4
    sides = [([w + t, height, t], [cx, height / 2, z0]), ([w + t, height, t], [cx, height / 2, z1]),
             ([t, height, d + t], [x0, height / 2, cz]), ([t, height, d + t], [x1, height / 2, cz])]
    return walls(obj(name, *[comp("BoxCollider", size=size, center=center) for size, center in sides]))


def sandstorm(name, pos, size, turn, force, tint="#d8b070"):
    """A wind zone along its forward (turned `turn` degrees from +Z; `size` is in its own axes, depth along the
    wind), with dust hanging in it and sand streaming downwind from its upwind end."""
    w, h, d = size
    dust = obj("Dust", comp("ParticleSystem", emissionRate=160, maxParticles=800, minLifetime=2.5, maxLifetime=4.5,
                            minSpeed=0.2, maxSpeed=0.9, startSize=0.8, startColor=tint + "90", shape="Sphere",
                            radius=min(w, d) * 0.45),
               comp("ParticleRenderer", endScale=2.2), pos=(0, h * 0.3, 0))
    drift = obj("Drift", comp("ParticleSystem", emissionRate=90, maxParticles=600, minLifetime=3, maxLifetime=5,
                              minSpeed=3, maxSpeed=5.5, startSize=0.4, startColor=tint + "e0", shape="Cone",
                              coneAngle=28, gravityModifier=-0.02),
                comp("ParticleRenderer", endScale=1.6), pos=(0, 0.4, -d / 2))
    return walls(obj(name, comp("BoxCollider", size=[w, h, d], center=[0, h / 2, 0], isTrigger=True),
                     comp("Sandstorm", WindForce=force), pos=pos, rot=(0, turn, 0), children=[dust, drift]))


def flame_light(name, pos, color="#ffa040", intensity=2.0, reach=7.0, flame=0.3, radius=0.1, speed=5.0,
                spread=0.2, shape="cone"):
    """A point light that wanders and flickers, with its flame (or glow) as a child so it moves with the light."""
    size = (flame * 0.7, flame * 1.4, flame * 0.7) if shape == "cone" else (flame, flame, flame)
    return obj(name, comp("Light", kind="Point", color=color, intensity=intensity, range=reach),
               comp("LightAnimation", _radius=radius, _speed=speed, _randomIntensity=spread), pos=pos,
               children=[glow("Flame", shape, color, (0, 0, 0), size)])


def weather_vane(name, pos, height, spinner="rotation", speed=35, color="#3a3a44"):
    """A pole with an arrow on top that turns about the vertical."""
    return obj(name, pos=pos, children=[
        mesh("Pole", "cylinder", color, (0, height / 2, 0), scale=(0.08, height, 0.08)),
        obj("Arrow", comp(spinner, speed=speed) if spinner != "ObjectRotaion" else comp(spinner),
            pos=(0, height + 0.1, 0), children=[
                box("Shaft", color, (0, 0, 0), (0.06, 0.06, 1.4)),
                mesh("Head", "cone", color, (0, 0, 0.75), rot=(90, 0, 0), scale=(0.25, 0.3, 0.25)),
                box("Tail", color, (0, 0.08, -0.65), (0.04, 0.35, 0.35))])])


def pinwheel(name, pos, colors, spinner="rotation4", speed=120):
    """Four coloured vanes facing the player (-Z), turning about their own z axis."""
    vanes = [box(f"Vane {k + 1}", colors[k % len(colors)], (math.cos(a) * 0.32, math.sin(a) * 0.32, 0),
                 (0.6, 0.22, 0.02), rot=(0, 0, math.degrees(a) + 20))
             for k, a in enumerate(math.pi / 2 * i for i in range(4))]
    return obj(name, comp(spinner, speed=speed), pos=pos, children=vanes)


def side_fence(name, x, z0, z1, posts, color="#8a5a33", post_color="#6e4526", rails=(0.45, 0.95), inward=1):
    """Posts and rails running along z at x; the rails sit on the lane side (inward = +1 or -1 in x)."""
    parts = []
    for i in range(posts):
        z = z0 + (z1 - z0) * i / (posts - 1)
        parts.append(box(f"Post {i + 1}", post_color, (0, 0.55, z), (0.14, 1.1, 0.14)))
    for i, y in enumerate(rails):
        parts.append(box(f"Rail {i + 1}", color, (0.09 * inward, y, (z0 + z1) / 2), (0.05, 0.12, z1 - z0 + 0.3)))
    return obj(name, pos=(x, 0, 0), children=parts)


def gable_roof(color, width, depth, wall, rise, front_color, overhang=0.4, z_front=None):
    """Two roof panels with the ridge along z and a triangular gable on the front (-z) face."""
    half = width / 2
    angle = math.degrees(math.atan2(rise, half))
    slope = math.hypot(half, rise) + overhang
    y = wall + rise / 2
    panels = [
        box("Roof L", color, (-half / 2, y, 0), (slope, 0.3, depth + overhang * 2), rot=(0, 0, angle)),
        box("Roof R", color, (half / 2, y, 0), (slope, 0.3, depth + overhang * 2), rot=(0, 0, -angle)),
    ]
    # A square turned 45 degrees, stretched to the roof's pitch by its parent's scale.
    side = rise * math.sqrt(2)
    zf = -depth / 2 - 0.03 if z_front is None else z_front
    gable = obj("Gable", pos=(0, wall, zf), scale=(half / rise, 1, 1), children=[
        box("Face", front_color, (0, 0, 0), (side, side, 0.06), rot=(0, 0, 45))])
    return panels + [gable]


def boulder(name, pos, size, color, turn=0):
    return mesh(name, "sphere", color, pos=(pos[0], size[1] * 0.35, pos[1]), rot=(8, turn, 5), scale=size)


def rock_box(name, pos, size, color, turn=0):
    return box(name, color, (pos[0], size[1] / 2 - 0.1, pos[1]), size, rot=(4, turn, 3))


def round_tree(name, pos, height=5.0, color="#4f9a3f"):
    return obj(name, pos=pos, children=[
        mesh("Trunk", "cylinder", "#7a5230", (0, height * 0.25, 0), scale=(0.35, height * 0.5, 0.35)),
        mesh("Crown", "sphere", color, (0, height * 0.62, 0), scale=(height * 0.55, height * 0.5, height * 0.55)),
        mesh("Crown Top", "sphere", color, (height * 0.08, height * 0.86, 0.1),
             scale=(height * 0.36, height * 0.32, height * 0.36)),
    ])


def pine(name, pos, height=12.0, color="#2f5e38"):
    dark = "#27502f"
    return obj(name, pos=pos, children=[
        mesh("Trunk", "cylinder", "#5b3a22", (0, height * 0.15, 0), scale=(0.45, height * 0.3, 0.45)),
        mesh("Crown 1", "cone", dark, (0, height * 0.42, 0), scale=(height * 0.36, height * 0.42, height * 0.36)),
        mesh("Crown 2", "cone", color, (0, height * 0.64, 0), scale=(height * 0.28, height * 0.36, height * 0.28)),
        mesh("Crown 3", "cone", color, (0, height * 0.85, 0), scale=(height * 0.18, height * 0.3, height * 0.18)),
    ])


def awning(color_a, color_b, width, depth, height, stripes=5, drop=0.5):
    """A sloping striped roof: high at the back (+z), low over the front (-z)."""
    parts = []
    angle = math.degrees(math.atan2(drop, depth))
    w = width / stripes
    for i in range(stripes):
        x = -width / 2 + w * (i + 0.5)
        parts.append(box(f"Stripe {i + 1}", color_a if i % 2 == 0 else color_b, (x, height, 0),
                         (w, 0.08, math.hypot(depth, drop)), rot=(-angle, 0, 0)))
    return parts


def stall(name, pos, turn, color_a, color_b, goods):
    """A market stall facing its local -z: counter, back wall, posts and a striped awning."""
    wood = "#8f5a2b"
    parts = [
        box("Counter", wood, (0, 0.5, -0.6), (3, 1, 0.8)),
        box("Back", "#6d4426", (0, 1.3, 0.9), (3, 2.6, 0.12)),
        box("Post L", wood, (-1.45, 1.25, -1.1), (0.12, 2.5, 0.12)),
        box("Post R", wood, (1.45, 1.25, -1.1), (0.12, 2.5, 0.12)),
        *awning(color_a, color_b, 3.3, 2.3, 2.7, stripes=5, drop=0.5),
    ]
    return obj(name, pos=pos, rot=(0, turn, 0), children=parts + goods)


def palm(name, pos, height=7.0, lean=8.0, turn=0):
    """A curved trunk in three pieces, drooping fronds, coconuts."""
    parts = []
    x = y = 0.0
    for i in range(3):
        tilt = math.radians(lean * (i + 1))
        step = height / 3
        nx, ny = x + math.sin(tilt) * step, y + math.cos(tilt) * step
        parts.append(seg(f"Trunk {i + 1}", "cylinder", "#9a7650" if i % 2 else "#8a6642", (x, y, 0), (nx, ny, 0),
                         0.42 - i * 0.06))
        x, y = nx, ny
    for k in range(6):
        yaw = k * 60 + 20
        r = math.radians(yaw)
        parts.append(box(f"Frond {k + 1}", "#3f8f3a" if k % 2 else "#4ea043",
                         (x + math.sin(r) * 1.5, y - 0.35, math.cos(r) * 1.5), (1.1, 0.07, 3.2),
                         rot=(24, yaw, 0)))
    for k in range(2):
        parts.append(mesh(f"Coconut {k + 1}", "sphere", "#6b4a2a", (x + (k - 0.5) * 0.35, y - 0.35, -0.2),
                          scale=(0.32, 0.32, 0.32)))
    return obj(name, pos=pos, rot=(0, turn, 0), children=parts)


def hut(name, pos, turn=0):
    """A thatched hut on stilts, door facing local -z."""
    parts = [box(f"Stilt {i + 1}", "#6e4a2a", (sx * 1.4, 0.35, sz * 1.4), (0.2, 0.7, 0.2))
             for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))]
    parts += [
        box("Floor", "#9a6a3c", (0, 0.75, 0), (3.6, 0.15, 3.6)),
        box("Walls", "#c9a46a", (0, 1.95, 0), (3.2, 2.3, 3.2)),
        box("Door", "#5a3b22", (0, 1.75, -1.62), (0.9, 1.8, 0.06)),
        mesh("Roof", "cone", "#b8923e", (0, 3.9, 0), scale=(5.2, 1.9, 5.2)),
    ]
    return obj(name, pos=pos, rot=(0, turn, 0), children=parts)


# --- The places ---


def butte(name, pos, size, color, turn=12):
    """A flat-topped rock on a skirt of scree, so it reads as rock rather than a building."""
    w, h, d = size
    m = mesa(name, pos, size, color, turn)
    m["children"].append(box("Scree", "#a9583a", (0, 0, -d / 2), (w * 1.04, h * 0.42, h * 0.42), rot=(45, 0, 0)))
    m["children"].append(box("Scree Back", "#a9583a", (w * 0.45, 0, 0), (h * 0.42, h * 0.36, d * 1.02),
                             rot=(0, 0, 45)))
    return m


def desert():
    """0: desert shooting range."""
    wood, post = "#9a6a3c", "#6e4526"
    return [
        ground("#d9b070"),
        side_fence("Fence Left", -9.5, 3, 39, 10, wood, post, inward=1),
        side_fence("Fence Right", 12.5, 3, 39, 10, wood, post, inward=-1),
        fence("Fence Back", -9.5, 12.5, 40, 7, wood),
        mesh("Berm", "sphere smooth", "#d4aa6e", (1.5, -1.6, 47), scale=(46, 5.5, 9), shadows=False),
        crate("Crate 1", (-8.4, 0, 12), 0.9, 12), crate("Crate 2", (-8.3, 0.9, 12.1), 0.7, -14),
        crate("Crate 3", (-8.5, 0, 13.2), 0.8, 30),
        crate("Crate 4", (11.4, 0, 17), 0.9, -8), crate("Crate 5", (11.5, 0, 18.1), 0.8, 22),
        crate("Crate 6", (11.3, 0.9, 17.2), 0.7, 5),
        barrel("Barrel 1", (-8.3, 0, 21)), barrel("Barrel 2", (-8.6, 0, 22.1), "#8b4a2b"),
        barrel("Barrel 3", (11.4, 0, 27)), barrel("Barrel 4", (11.5, 0, 9.5), "#8b4a2b"),
        solid(cactus("Cactus 1", (-14, 0, 17), 2.8), (0.4, 2.8, 0.4), (0, 1.4, 0)),
        solid(cactus("Cactus 2", (-19, 0, 31), 3.2), (0.4, 3.2, 0.4), (0, 1.6, 0)),
        solid(cactus("Cactus 3", (16.5, 0, 15), 2.4), (0.4, 2.4, 0.4), (0, 1.2, 0)),
        solid(cactus("Cactus 4", (19, 0, 33), 3.0), (0.4, 3.0, 0.4), (0, 1.5, 0)),
        cactus("Cactus 5", (-13, 0, 54), 3.4),
        obj("Water Tower", pos=(21, 0, 47), children=[
            *[seg(f"Leg {i + 1}", "box", "#6e4526", (sx * 1.5, 0, sz * 1.5), (sx * 1.0, 7.2, sz * 1.0), 0.22)
              for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))],
            mesh("Tank", "cylinder", "#9a6a3c", (0, 8.7, 0), scale=(3.4, 3, 3.4)),
            mesh("Roof", "cone", "#7a4a2a", (0, 10.9, 0), scale=(3.8, 1.4, 3.8)),
            weather_vane("Vane", (0, 11.5, 0), 1.3, "rotation", 45, "#4a3322"),
        ]),
        rock_box("Rock 1", (-11.5, 10), (1.2, 0.8, 1.0), "#c98d5a", 20),
        rock_box("Rock 2", (15, 41), (1.8, 1.1, 1.4), "#c2804f", -15),
        rock_box("Rock 3", (-22, 62), (2.6, 1.6, 2.0), "#c98d5a", 35),
        rock_box("Rock 4", (26, 24), (2.2, 1.2, 1.6), "#bd7a4a", 10),
        butte("Mesa 1", (-58, 0, 120), (40, 20, 18), "#c46a3c", 8),
        butte("Mesa 2", (18, 0, 145), (56, 28, 22), "#b65a33", -6),
        butte("Mesa 3", (82, 0, 118), (34, 16, 16), "#c8774a", 14),
        butte("Mesa 4", (-135, 0, 165), (54, 26, 22), "#b96238", 20),
        # Sand blows away from the lane on the left; tumbleweeds roll in pens on both sides.
        sandstorm("Sandstorm", (-16.3, 0, 33), (30, 4, 11), -90, 1.5),
        pen("Tumbleweed Pen Left", (-22, -10.6), (16, 50)),
        pen("Tumbleweed Pen Right", (13.6, 27), (13, 42)),
        tumbleweed("Tumbleweed 1", (-13, 22)), tumbleweed("Tumbleweed 2", (-16, 30), 1.0),
        tumbleweed("Tumbleweed 3", (-12.5, 41), 0.8), tumbleweed("Tumbleweed 4", (16, 21)),
        tumbleweed("Tumbleweed 5", (21, 27), 1.1), tumbleweed("Tumbleweed 6", (23.5, 36), 0.8),
        tumbleweed("Tumbleweed 7", (17.5, 39.5)),
    ]


def windmill(pos):
    """A tower windmill facing -z; "Blades" turns about its own z axis."""
    arms = []
    for i in range(4):
        a = math.radians(45 + i * 90)
        d, p = (math.cos(a), math.sin(a)), (-math.sin(a), math.cos(a))
        arms.append(rod(f"Arm {i + 1}", "box", "#6b4a2f", (0, 0), (d[0] * 8, d[1] * 8), 0.26, depth=0.2))
        c = (d[0] * 4.9 + p[0] * 0.85, d[1] * 4.9 + p[1] * 0.85)
        arms.append(mesh(f"Sail {i + 1}", "box", "#f1ebdc", (c[0], c[1], 0.05),
                         rot=(0, 0, math.degrees(math.atan2(-d[0], d[1]))), scale=(1.5, 5.8, 0.06)))
    blades = obj("Blades", comp("rotation4", speed=-28), pos=(0, 11.4, -3.2), children=[
        along_z("Hub", "cylinder", "#4a3322", (0, 0, 0.2), 0.9, 0.9), *arms])
    return obj("Windmill", pos=pos, children=[
        mesh("Base", "cylinder", "#a99a84", (0, 0.5, 0), scale=(6.6, 1, 6.6)),
        mesh("Body", "cylinder", "#dcd2bf", (0, 6, 0), scale=(5.4, 11, 5.4)),
        mesh("Cap", "cone", "#5a3b2a", (0, 13.2, 0), scale=(6, 4, 6)),
        box("Door", "#5a3b2a", (0, 1.2, -2.66), (1.2, 2.2, 0.1)),
        box("Window", "#3a4a5a", (0, 7, -2.66), (0.9, 0.9, 0.1)),
        blades,
    ])


def tractor(name, pos, turn):
    green, black, yellow = "#3f8f3a", "#2b2b2b", "#f2c230"
    parts = [
        box("Hood", green, (0, 1.25, -0.7), (1.1, 0.9, 2.2)),
        box("Seat", green, (0, 1.05, 0.85), (1.3, 0.5, 1.3)),
        box("Roof", "#e8e2d4", (0, 2.85, 0.85), (1.6, 0.1, 1.5)),
        *[box(f"Cab Post {i + 1}", black, (sx * 0.72, 2.05, 0.85 + sz * 0.65), (0.08, 1.6, 0.08))
          for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))],
        mesh("Exhaust", "cylinder", black, (0.3, 2.1, -1.3), scale=(0.12, 1, 0.12)),
    ]
    for side in (-1, 1):
        tag = "L" if side < 0 else "R"
        parts += [
            along_x(f"Rear Wheel {tag}", "cylinder", black, (side * 0.95, 0.85, 0.85), 0.5, 1.7),
            along_x(f"Rear Hub {tag}", "cylinder", yellow, (side * 0.96, 0.85, 0.85), 0.52, 0.8),
            along_x(f"Front Wheel {tag}", "cylinder", black, (side * 0.72, 0.45, -1.35), 0.32, 0.9),
        ]
    return obj(name, pos=pos, rot=(0, turn, 0), children=parts)


def farmyard():
    """1: farmyard."""
    red, white = "#b8322a", "#f2efe6"
    barn = obj("Barn", pos=(-25, 0, 44), rot=(0, 32, 0), children=[
        box("Walls", red, (0, 3, 0), (10, 6, 14)),
        *gable_roof("#5b4a44", 10, 14, 6, 3.2, red),
        box("Door Frame", white, (0, 2.2, -7.04), (4.2, 4.4, 0.08)),
        box("Door", "#8f2820", (0, 2.1, -7.09), (3.6, 3.9, 0.06)),
        rod("Brace 1", "box", white, (-1.7, 0.3), (1.7, 3.9), 0.2, depth=0.06, z=-7.13),
        rod("Brace 2", "box", white, (1.7, 0.3), (-1.7, 3.9), 0.2, depth=0.06, z=-7.14),
        box("Loft Door", white, (0, 7.3, -7.12), (1.8, 1.6, 0.06)),
        pinwheel("Loft Fan", (0, 7.3, -7.2), ["#5b4a44", "#8f2820"], "rotation2", 4),
        weather_vane("Vane", (0, 9.2, -5), 1.6, "ObjectRotaion", color="#2b2b2b"),
    ])
    silo = obj("Silo", pos=(-14, 0, 52), children=[
        mesh("Tube", "cylinder", "#cfcfc8", (0, 6.5, 0), scale=(4.2, 13, 4.2)),
        mesh("Band", "cylinder", "#9aa3a8", (0, 9, 0), scale=(4.3, 0.4, 4.3)),
        mesh("Dome", "sphere", "#8a9aa6", (0, 13, 0), scale=(4.2, 3, 4.2)),
    ])
    house = obj("Farmhouse", pos=(36, 0, 70), rot=(0, -20, 0), children=[
        box("Walls", "#efe6d2", (0, 2.5, 0), (9, 5, 7)),
        *gable_roof("#4f5f6f", 9, 7, 5, 2.6, "#efe6d2"),
        box("Door", "#6d4426", (0, 1.1, -3.54), (1.2, 2.2, 0.06)),
        box("Window L", "#6fa3c8", (-2.6, 3, -3.54), (1.2, 1.1, 0.06)),
        box("Window R", "#6fa3c8", (2.6, 3, -3.54), (1.2, 1.1, 0.06)),
    ])
    bales = [hay_bale("Hay 1", (-10, 0.55, 14)), hay_bale("Hay 2", (-10.2, 0.55, 15.3)),
             hay_bale("Hay 3", (-10.1, 1.5, 14.65)), hay_bale("Hay 4", (14, 0.55, 30)),
             hay_bale("Hay 5", (15.4, 0.55, 31.2)), hay_bale("Hay 6", (-17, 0.55, 33)),
             hay_bale("Hay 7", (8, 0.55, 46)),
             box("Bale 1", "#e0bd66", (-13.5, 0.35, 25), (1.4, 0.7, 0.8), rot=(0, 10, 0)),
             box("Bale 2", "#d9b65e", (-13.4, 1.05, 25.1), (1.4, 0.7, 0.8), rot=(0, -6, 0)),
             box("Bale 3", "#e0bd66", (-12.1, 0.35, 25.2), (1.4, 0.7, 0.8), rot=(0, 4, 0))]
    trees = [round_tree("Tree 1", (-17, 0, 22), 6), round_tree("Tree 2", (-32, 0, 24), 7, "#468f3a"),
             round_tree("Tree 3", (19, 0, 42), 6.5), round_tree("Tree 4", (31, 0, 35), 7.5, "#468f3a"),
             round_tree("Tree 5", (-42, 0, 62), 8), round_tree("Tree 6", (52, 0, 84), 8, "#468f3a")]
    return [
        ground("#7db356"),
        flat_patch("Track", "#b89a6a", (-6, 40), (5, 60)),
        side_fence("Fence Left", -9.5, 3, 35, 8, "#f0ebe0", "#e2dccd", rails=(0.35, 0.7, 1.02), inward=1),
        side_fence("Fence Right", 12.5, 3, 35, 8, "#f0ebe0", "#e2dccd", rails=(0.35, 0.7, 1.02), inward=-1),
        barn, silo, house, *bales,
        tractor("Tractor", (15.5, 0, 25), -40),
        windmill((24, 0, 62)),
        mesh("Wheat Field", "box", "#d6bd5a", (4, 0.3, 92), scale=(70, 0.6, 26)),
        *trees,
        hill("Hill 1", (-70, -8, 140), (120, 34, 50), "#6aa84f"),
        hill("Hill 2", (40, -10, 160), (140, 40, 60), "#5e9c45"),
        hill("Hill 3", (110, -6, 120), (80, 26, 40), "#74b25a"),
    ]


def meadow():
    """2: green archery meadow."""
    cone_trees = [tree("Pine 1", (-13, 0, 24), 6), tree("Pine 2", (-18, 0, 33), 7, "#367a3d"),
                  tree("Pine 3", (16, 0, 26), 6.5), tree("Pine 4", (21, 0, 36), 7.5, "#367a3d"),
                  tree("Pine 5", (-8, 0, 46), 6), tree("Pine 6", (28, 0, 50), 8),
                  tree("Pine 7", (-26, 0, 52), 8, "#367a3d"), tree("Pine 8", (12, 0, 58), 7)]
    round_trees = [round_tree("Tree 1", (-15, 0, 13), 5.5), round_tree("Tree 2", (18, 0, 15), 6, "#4a9440"),
                   round_tree("Tree 3", (-36, 0, 40), 8), round_tree("Tree 4", (40, 0, 44), 8, "#4a9440")]
    colors = ["#e04a3a", "#f2c230", "#2f7fd6", "#f4f1ea"]
    flags = []
    for i, z in enumerate((12, 20, 28, 36)):
        flags.append(flag(f"Flag L{i + 1}", (-9.6, 0, z), colors[i % 4]))
        flags.append(flag(f"Flag R{i + 1}", (12.6, 0, z), colors[(i + 2) % 4]))
        flags[-1]["children"].append(pinwheel("Pinwheel", (0, 3.3, -0.05), [colors[i % 4], "#f4f1ea"],
                                              "rotation4", 90 + 25 * i))
    # Plain round bales beside the lane: props, with no target face to be taken for one.
    stands = [hay_bale(f"Bale {i + 1}", (x, 0.55, z)) for i, (x, z) in
              enumerate(((-11, 17), (-11.5, 27), (14, 19), (14.5, 29)))]
    straw = [box(f"Straw {i + 1}", "#e3c16f", (x, 0.45, z), (1.6, 0.9, 0.8), rot=(0, t, 0))
             for i, (x, z, t) in enumerate(((-11.3, 18.2, -25), (-11.7, 28.2, -15), (14.4, 20.2, 25),
                                            (14.8, 30.2, 15)))]
    tent = obj("Pavilion", pos=(17, 0, 9), children=[
        mesh("Walls", "cylinder", "#f4f1ea", (0, 1.1, 0), scale=(4.2, 2.2, 4.2)),
        mesh("Roof", "cone", "#d63a2f", (0, 3.1, 0), scale=(5, 1.8, 5)),
        mesh("Pennant Pole", "cylinder", "#dddddd", (0, 4.4, 0), scale=(0.06, 1, 0.06)),
    ])
    return [
        ground("#72b04e"),
        box("Shooting Line", "#f4f1ea", (1.5, 0.012, 8.4), (14, 0.01, 0.12)),
        *stands, *straw, *flags, tent, *cone_trees, *round_trees,
        weather_vane("Weather Vane", (-11.5, 0, 38), 5, "rotation", 30),
        hill("Hill 1", (-45, -7, 95), (90, 30, 40), "#6aa84f"),
        hill("Hill 2", (25, -8, 115), (110, 36, 50), "#5e9c45"),
        hill("Hill 3", (85, -5, 85), (70, 24, 40), "#74b25a"),
        hill("Hill 4", (-95, -6, 70), (70, 22, 50), "#62a24a"),
        hill("Hill 5", (-15, -4, 70), (40, 12, 22), "#7ab85c"),
        hill("Hill 6", (55, -3, 60), (36, 10, 20), "#7ab85c"),
    ]


def big_wheel(pos):
    """A wheel facing the player; "Rim" turns about its own z axis (the round cars look the same at any angle)."""
    radius, n = 12, 12
    rim = []
    for i in range(n):
        a0, a1 = (2 * math.pi * i / n, 2 * math.pi * (i + 1) / n)
        p0 = (math.cos(a0) * radius, math.sin(a0) * radius)
        p1 = (math.cos(a1) * radius, math.sin(a1) * radius)
        rim.append(rod(f"Rim {i + 1}", "box", "#e8e2f0" if i % 2 else "#d94f70", p0, p1, 0.35, depth=0.35))
    for i in range(6):
        a = math.pi * i / 6
        d = (math.cos(a) * radius, math.sin(a) * radius)
        rim.append(rod(f"Spoke {i + 1}", "box", "#c8c0d8", (-d[0], -d[1]), d, 0.14, depth=0.14))
    cars = ["#f2c230", "#2f9ed6", "#e04a3a", "#4fc06a"]
    for i in range(8):
        a = 2 * math.pi * (i + 0.5) / 8
        rim.append(along_z(f"Car {i + 1}", "cylinder", cars[i % 4],
                           (math.cos(a) * radius, math.sin(a) * radius, -0.6), 1.3, 1.8))
    hub_y = radius + 2
    legs = []
    for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        legs.append(seg(f"Leg {i + 1}", "box", "#8a8fa8", (sx * 6, 0, sz * 1.6), (0, hub_y, sz * 0.5), 0.5))
    return obj("Big Wheel", pos=pos, children=[
        *legs,
        along_z("Hub", "cylinder", "#5a5f78", (0, hub_y, 0), 1.4, 1.6),
        obj("Rim", comp("Rotator", rotationSpeed=0.16, rotate=True), pos=(0, hub_y, -1.0), children=rim),
    ])


def string_lights(name, a, b, bulbs, colors, sag=0.5):
    """A wire between two pole tops hanging in two pieces, with unlit bright bulbs along it."""
    mid = [(a[i] + b[i]) / 2 for i in range(3)]
    mid[1] -= sag
    parts = [seg("Wire 1", "cylinder", "#222222", a, mid, 0.03), seg("Wire 2", "cylinder", "#222222", mid, b, 0.03)]
    for k in range(bulbs):
        t = (k + 1) / (bulbs + 1)
        p = [a[i] + (b[i] - a[i]) * t for i in range(3)]
        p[1] -= sag * (1 - (2 * t - 1) ** 2) + 0.12
        parts.append(glow(f"Bulb {k + 1}", "sphere", colors[k % len(colors)], p, (0.22, 0.28, 0.22)))
    return obj(name, children=parts)


def fairground():
    """3: night fairground."""
    bulbs = ["#fff3b0", "#ffb0d0", "#b0e8ff", "#ffd080"]

    def prizes(tag):
        return [mesh(f"{tag} {k + 1}", "sphere", c, (-0.9 + k * 0.6, 1.15, -0.65), scale=(0.36, 0.36, 0.36))
                for k, c in enumerate(("#ffd23f", "#e04a3a", "#2f9ed6", "#f08a24"))]

    stalls = [
        stall("Stall 1", (-10.8, 0, 15), -90, "#d63a2f", "#f4f1ea", prizes("Prize")),
        stall("Stall 2", (-10.8, 0, 25), -90, "#2f7fd6", "#f4f1ea", [
            box("Shelf", "#6d4426", (0, 1.6, 0.6), (2.6, 0.08, 0.5)),
            *[mesh(f"Bear {k + 1}", "sphere", c, (-0.8 + k * 0.8, 1.85, 0.6), scale=(0.4, 0.45, 0.4))
              for k, c in enumerate(("#c98d5a", "#f2a0c0", "#9ad0f0"))]]),
        stall("Stall 3", (13.8, 0, 17), 90, "#f2c230", "#d63a2f", prizes("Ball")),
        stall("Stall 4", (13.8, 0, 27), 90, "#3fae5a", "#f4f1ea", [
            glow("Sign", "box", "#ffe9a0", (0, 2.2, -0.8), (1.8, 0.35, 0.05))]),
    ]
    poles = []
    tops = {}
    for side, x in (("L", -9.2), ("R", 12.2)):
        for i, z in enumerate((10, 20, 30, 40)):
            poles.append(mesh(f"Pole {side}{i + 1}", "cylinder", "#3a3a44", (x, 2.25, z), scale=(0.12, 4.5, 0.12)))
            tops[(side, i)] = (x, 4.4, z)
    strings = []
    for side in ("L", "R"):
        for i in range(3):
            strings.append(string_lights(f"Lights {side}{i + 1}", tops[(side, i)], tops[(side, i + 1)], 3, bulbs))
    # Behind the lane, from one side to the other, high over the back row.
    strings.append(string_lights("Lights Back", tops[("L", 3)], tops[("R", 3)], 7, bulbs, sag=1.0))
    tent = obj("Big Top", pos=(-24, 0, 58), children=[
        mesh("Walls", "cylinder", "#d63a2f", (0, 2.5, 0), scale=(16, 5, 16)),
        mesh("Band", "cylinder", "#f4f1ea", (0, 4.2, 0), scale=(16.2, 1, 16.2)),
        mesh("Roof", "cone", "#f2c230", (0, 8, 0), scale=(18, 6, 18)),
        glow("Top Light", "sphere", "#fff3b0", (0, 11.2, 0), (0.6, 0.6, 0.6)),
    ])
    lights = [
        obj("Lamp Left", comp("Light", kind="Point", color="#ffc88a", intensity=1.4, range=14),
            comp("LightAnimation", _radius=0.05, _speed=8, _randomIntensity=0.12), pos=(-8.5, 3.8, 20)),
        obj("Lamp Right", comp("Light", kind="Point", color="#ffc88a", intensity=1.4, range=14),
            comp("LightAnimation", _radius=0.05, _speed=8, _randomIntensity=0.12), pos=(11.5, 3.8, 22)),
        obj("Lamp Lane", comp("Light", kind="Point", color="#ffe2c0", intensity=0.9, range=26), pos=(1.5, 9, 18)),
        obj("Lamp Wheel", comp("Light", kind="Point", color="#ff9ad0", intensity=1.2, range=22), pos=(22, 6, 52)),
    ]
    torches = [obj(f"Torch {side}", pos=(x, 0, 33), children=[
        mesh("Pole", "cylinder", "#5b3a22", (0, 1.1, 0), scale=(0.12, 2.2, 0.12)),
        mesh("Bowl", "cone", "#2b2b2b", (0, 2.25, 0), rot=(180, 0, 0), scale=(0.4, 0.3, 0.4)),
        flame_light("Fire", (0, 2.7, 0), "#ff9a3a", 2.6, 9, 0.6, 0.08, 6, 0.3)])
        for side, x in (("L", -8.6), ("R", 11.6))]
    planet = obj("Planet Sign", pos=(-13.5, 0, 38), children=[
        mesh("Post", "cylinder", "#3a3a44", (0, 3, 0), scale=(0.2, 6, 0.2)),
        obj("Planet", comp("planetrotate", speed=40), pos=(0, 7.2, 0), rot=(0, 0, 0), children=[
            obj("Tilt", rot=(25, 0, 0), children=[
                glow("Globe", "sphere", "#8fd0ff", (0, 0, 0), (1.8, 1.8, 1.8)),
                glow("Ring", "cylinder", "#ffd080", (0, 0, 0), (3.4, 0.06, 3.4))])])])
    return [
        ground("#3b3540"),
        flat_patch("Midway", "#4a4148", (1.5, 24), (26, 44)),
        *stalls, *poles, *strings, tent, *torches, planet,
        big_wheel((24, 0, 60)),
        *lights,
    ]


def cliff_side(name, x_face, side, blocks):
    """Tall rock on one side; `side` is -1 (left) or +1 (right); the face nearest the lane is near x_face."""
    parts = []
    for i, (z, depth, height, width, color) in enumerate(blocks):
        off, yaw = jitter(i, side + 5) * 3, (jitter(i, side + 9) - 0.5) * 16
        cx = x_face + side * (width / 2 + off)
        parts.append(box(f"Block {i + 1}", color, (cx, height / 2, z), (width, height, depth), rot=(0, yaw, 0)))
        top = height * (0.25 + jitter(i, 3) * 0.2)
        parts.append(box(f"Tier {i + 1}", "#c0603a", (cx + side * width * 0.2, height + top / 2 - 0.2, z + 2),
                         (width * 0.7, top, depth * 0.7), rot=(0, -yaw, 0)))
        # Scree at the foot of the face: a box turned on its edge, half in the ground.
        parts.append(box(f"Scree {i + 1}", "#8e3e24", (x_face + side * (off + 0.8), 0, z + 1), (4.5, 4.5, depth * 0.7),
                         rot=(0, yaw, 45)))
    return obj(name, children=parts)


def arch(name, pos, span, height, turn=0, color="#b9582f"):
    """Two pillars and a rounded span of rock segments."""
    w, pieces = 3.2, 6
    r = span / 2 + w / 2
    parts = [box("Pillar L", color, (-r, height / 2, 0), (w, height, w * 1.1), rot=(0, 6, 0)),
             box("Pillar R", color, (r, height / 2, 0), (w, height, w * 1.1), rot=(0, -4, 0))]
    for i in range(pieces):
        a0, a1 = math.pi * i / pieces, math.pi * (i + 1) / pieces
        p0 = (r * math.cos(a0), height + r * 0.75 * math.sin(a0))
        p1 = (r * math.cos(a1), height + r * 0.75 * math.sin(a1))
        piece = rod(f"Span {i + 1}", "box", color if i % 2 else "#a94e2c", p0, p1, w, depth=w)
        piece["scale"][1] = round(piece["scale"][1] * 1.25, 4)  # overlap the joints
        parts.append(piece)
    return obj(name, pos=pos, rot=(0, turn, 0), children=parts)


def rope_bridge(name, a_x, b_x, y, z, pieces=6, sag=3.0):
    parts = []
    rope = "#5a4030"

    def at(t, dy=0.0):
        return (a_x + (b_x - a_x) * t, y - sag * (1 - (2 * t - 1) ** 2) + dy, z)

    for i in range(pieces):
        t0, t1 = i / pieces, (i + 1) / pieces
        parts.append(seg(f"Deck {i + 1}", "box", "#9a6a3c" if i % 2 else "#8a5a33", at(t0), at(t1), 0.25))
        parts[-1]["scale"][0] = 1.8
        for side, dz in (("L", -0.9), ("R", 0.9)):
            p0, p1 = list(at(t0, 1.1)), list(at(t1, 1.1))
            p0[2] += dz
            p1[2] += dz
            parts.append(seg(f"Rope {side}{i + 1}", "cylinder", rope, p0, p1, 0.08))
    for i, (x, dz) in enumerate(((a_x, -0.9), (a_x, 0.9), (b_x, -0.9), (b_x, 0.9))):
        parts.append(mesh(f"Post {i + 1}", "cylinder", "#6e4526", (x, y + 0.6, z + dz), scale=(0.25, 2.2, 0.25)))
    return obj(name, children=parts)


def campfire(name, pos):
    parts = []
    for k in range(5):
        a = 2 * math.pi * k / 5
        parts.append(mesh(f"Stone {k + 1}", "sphere", "#6e625a", (math.cos(a) * 0.6, 0.12, math.sin(a) * 0.6),
                          scale=(0.35, 0.25, 0.3)))
    parts.append(along_x("Log 1", "cylinder", "#5b3a22", (0, 0.15, 0), 1.0, 0.18))
    parts.append(along_z("Log 2", "cylinder", "#5b3a22", (0, 0.25, 0), 1.0, 0.18))
    parts.append(glow("Embers", "cone", "#ff8a2a", (0, 0.4, 0), (0.45, 0.6, 0.45)))
    return obj(name, pos=pos, children=parts)


def canyon():
    """4: red canyon."""
    reds = ["#a8482a", "#b5532f", "#9c4226", "#b04d2c", "#a34628", "#b85a32"]
    left = [(z, 19, h, 14, reds[i % 6]) for i, (z, h) in
            enumerate(((-6, 20), (12, 26), (30, 30), (50, 24), (70, 30), (92, 27)))]
    right = [(z, 19, h, 14, reds[(i + 3) % 6]) for i, (z, h) in
             enumerate(((-4, 22), (15, 28), (34, 24), (54, 32), (74, 26), (96, 27)))]
    return [
        ground("#b35a35"),
        flat_patch("Wash", "#c7784a", (2, 60), (12, 200)),
        cliff_side("Cliffs Left", -15, -1, left),
        cliff_side("Cliffs Right", 18, 1, right),
        arch("Arch 1", (-4, 0, 60), 9, 11, 8),
        arch("Arch 2", (16, 0, 82), 12, 15, -10, "#a94e2c"),
        rope_bridge("Rope Bridge", -15.6, 18.6, 27.1, 96),
        obj("Spire 1", pos=(-11.5, 0, 40), children=[
            mesh("Stem", "cylinder", "#b5532f", (0, 3.5, 0), scale=(1.6, 7, 1.6)),
            mesh("Cap", "sphere", "#8e3e24", (0, 7.3, 0), scale=(2.4, 1.2, 2.4))]),
        obj("Spire 2", pos=(14, 0, 46), children=[
            mesh("Stem", "cylinder", "#a8482a", (0, 4.5, 0), scale=(1.8, 9, 1.8)),
            mesh("Cap", "sphere", "#8e3e24", (0, 9.3, 0), scale=(2.6, 1.3, 2.6))]),
        obj("Spire 3", pos=(-8, 0, 74), children=[
            mesh("Stem", "cylinder", "#b04d2c", (0, 5, 0), scale=(2, 10, 2)),
            mesh("Cap", "sphere", "#8e3e24", (0, 10.4, 0), scale=(3, 1.5, 3))]),
        boulder("Boulder 1", (-10, 12), (1.6, 1.2, 1.4), "#9c4226", 20),
        boulder("Boulder 2", (-11.5, 24), (2.4, 1.8, 2.0), "#a8482a", -30),
        boulder("Boulder 3", (12.5, 11), (1.8, 1.3, 1.5), "#a34628", 45),
        boulder("Boulder 4", (14, 30), (2.6, 2.0, 2.2), "#9c4226", 10),
        boulder("Boulder 5", (5, 48), (3.0, 2.0, 2.4), "#a8482a", 60),
        boulder("Boulder 6", (-2, 40), (1.4, 1.0, 1.2), "#b04d2c", -10),
        boulder("Boulder 7", (24, 66), (4, 3, 3), "#9c4226", 30),
        boulder("Boulder 8", (-12, 9), (0.9, 0.7, 0.8), "#a34628", 0),
        campfire("Campfire", (-10.5, 0, 31)),
        flame_light("Campfire Light", (-10.5, 1.0, 31), "#ff8a30", 2.8, 9, 0.55, 0.12, 5, 0.25),
        pen("Tumbleweed Pen Left", (-14.5, -9.2), (14, 46)),
        pen("Tumbleweed Pen Right", (11.8, 17.5), (14, 46)),
        tumbleweed("Tumbleweed 1", (-11.5, 20), 0.8), tumbleweed("Tumbleweed 2", (-12.5, 38)),
        tumbleweed("Tumbleweed 3", (14, 22), 0.9), tumbleweed("Tumbleweed 4", (15, 36), 1.1),
        tumbleweed("Tumbleweed 5", (13.5, 42), 0.8),
        mesa("Mesa 1", (-10, 0, 150), (60, 30, 20), "#a9532f", 4),
        mesa("Mesa 2", (50, 0, 165), (50, 36, 20), "#b65a33", -8),
    ]


def melon_stall(pos, turn):
    melons = []
    for k in range(5):
        x = -0.9 + k * 0.45
        melons.append(mesh(f"Melon {k + 1}", "sphere", "#2f7a34" if k % 2 else "#3f8f3a", (x, 1.2, -0.55),
                           scale=(0.42, 0.38, 0.48)))
    melons.append(mesh("Melon Top", "sphere", "#3f8f3a", (-0.45, 1.55, -0.5), scale=(0.42, 0.38, 0.48)))
    melons.append(mesh("Slice", "cone", "#e0483a", (0.9, 1.15, -0.5), rot=(0, 0, 90), scale=(0.4, 0.5, 0.2)))
    melons.append(box("Sign", "#f4f1ea", (0, 3.1, -1.1), (1.6, 0.45, 0.06)))
    return stall("Melon Stall", pos, turn, "#3fae5a", "#f4f1ea", melons)


def beach():
    """5: tropical beach."""
    palms = [palm("Palm 1", (-11, 0, 13), 7, 7, 190), palm("Palm 2", (-14.5, 0, 27), 8.5, 9, 160),
             palm("Palm 3", (-10.5, 0, 41), 7.5, 6, 220), palm("Palm 4", (14.5, 0, 15), 8, 8, 20),
             palm("Palm 5", (17.5, 0, 31), 9, 7, -10), palm("Palm 6", (13, 0, 44), 7, 9, -40)]
    umbrella = obj("Umbrella", pos=(-11.5, 0, 30), children=[
        mesh("Pole", "cylinder", "#f4f1ea", (0, 1.2, 0), scale=(0.07, 2.4, 0.07)),
        obj("Canopy", comp("rotation", speed=25), pos=(0, 2.35, 0), rot=(0, 0, 8), children=[
            mesh("Cloth", "cone", "#e04a3a", (0, 0, 0), scale=(3, 0.7, 3)),
            mesh("Tip", "sphere", "#f4f1ea", (0, 0.4, 0), scale=(0.18, 0.18, 0.18))]),
        box("Towel", "#2f7fd6", (1.2, 0.02, 0.4), (1, 0.02, 2), rot=(0, 20, 0)),
    ])
    torches = []
    for i, (x, z) in enumerate(((-9, 10), (11.5, 24), (-9.5, 33))):
        torches.append(obj(f"Torch {i + 1}", pos=(x, 0, z), children=[
            mesh("Pole", "cylinder", "#7a5230", (0, 0.9, 0), scale=(0.1, 1.8, 0.1)),
            flame_light("Fire", (0, 2.05, 0), "#ffa33a", 2.2, 7, 0.45, 0.1, 5, 0.25)]))
    boat = obj("Sailboat", pos=(38, 0.12, 150), children=[
        box("Hull", "#f4f1ea", (0, 0.4, 0), (1.6, 0.8, 5)),
        mesh("Mast", "cylinder", "#7a5230", (0, 3.2, 0), scale=(0.12, 5, 0.12)),
        mesh("Sail", "cone", "#f2c230", (0, 3.3, 0.6), scale=(0.1, 4.2, 2.4))])
    return [
        ground("#efd39c"),
        flat_patch("Wet Sand", "#cdb47c", (0, 44), (1200, 10), y=0.05),
        mesh("Sea", "plane", "#1f8ea3", (0, 0.14, 346), scale=(1200, 1, 600), shadows=False),
        box("Surf", "#eef8f4", (0, 0.14, 46.3), (1200, 0.04, 0.9)),
        box("Wave 1", "#bfe4e2", (-20, 0.15, 52), (60, 0.03, 0.5)),
        box("Wave 2", "#bfe4e2", (35, 0.15, 57), (70, 0.03, 0.5)),
        *palms,
        hut("Hut 1", (-20, 0, 38), 40), hut("Hut 2", (22, 0, 40), -35), hut("Hut 3", (-32, 0, 24), 70),
        melon_stall((12.2, 0, 20.5), 90),
        umbrella, *torches,
        boulder("Rock 1", (-26, 47), (4, 2.6, 3), "#7d766c", 20),
        boulder("Rock 2", (30, 47), (3, 2, 2.6), "#857e72", -30),
        boulder("Rock 3", (-6, 45), (1.6, 1.0, 1.3), "#7d766c", 50),
        hill("Island", (-70, -3, 230), (80, 16, 30), "#5e9c55"),
        boat,
    ]


def forest_lake():
    """6: forest lake."""
    spots = [(-12, 10, 13), (-15, 20, 16), (-13, 30, 14), (-20, 14, 18), (-22, 34, 17), (-14, 42, 15),
             (-28, 24, 19), (16, 11, 14), (19, 22, 17), (16, 33, 15), (24, 16, 18), (26, 36, 16),
             (18, 44, 14), (32, 26, 19), (-30, 98, 16), (-12, 104, 18), (6, 100, 15), (22, 106, 19),
             (40, 96, 17), (-44, 80, 16), (52, 78, 18)]
    pines = [pine(f"Pine {i + 1}", (x, 0, z), h, "#2f6a3c" if i % 2 else "#336e3a") for i, (x, z, h) in
             enumerate(spots)]
    reeds = []
    for c, (cx, cz) in enumerate(((-8, 43.5), (-2, 43), (24, 46), (-20, 47))):
        for k in range(4):
            j = jitter(c, k)
            x, z = cx + (k - 1.5) * 0.45, cz + (j - 0.5) * 0.8
            h = 1.4 + j * 0.8
            if k == 1:
                reeds.append(obj(f"Reed {c + 1}-{k + 1}", pos=(x, 0, z), children=[
                    mesh("Stem", "cylinder", "#5f8a3a", (0, h / 2, 0), scale=(0.05, h, 0.05)),
                    mesh("Head", "cylinder", "#6b4528", (0, h - 0.15, 0), scale=(0.12, 0.35, 0.12))]))
            else:
                reeds.append(mesh(f"Reed {c + 1}-{k + 1}", "cone", "#6f9a40", (x, h / 2, z), rot=(j * 8 - 4, 0, 0),
                                  scale=(0.12, h, 0.12)))
    jetty = obj("Jetty", pos=(14, 0, 41), rot=(0, -8, 0), children=[
        box("Deck", "#9a7650", (0, 0.55, 6), (2, 0.14, 13)),
        *[mesh(f"Post {i + 1}", "cylinder", "#5b3a22", (sx * 0.95, 0.45 if i < 6 else 0.75, z),
               scale=(0.18, 0.9 if i < 6 else 1.5, 0.18))
          for i, (sx, z) in enumerate(((-1, 1), (1, 1), (-1, 5), (1, 5), (-1, 9), (1, 9), (-1, 12.3), (1, 12.3)))],
    ])
    boat = obj("Rowboat", pos=(17, 0.1, 50), rot=(0, 14, 0), children=[
        mesh("Hull", "sphere", "#8a5a33", (0, 0, 0), scale=(1.4, 0.7, 3.4)),
        box("Seat", "#a7784a", (0, 0.22, 0), (1.1, 0.06, 0.4))])
    # Fireflies wander far and flicker hard; leaves drift down under the pines on both sides.
    fireflies = [flame_light(f"Firefly {i + 1}", pos, "#e4ff70", 1.2, 4, 0.22, 0.9, 1.2, 0.7, "sphere")
                 for i, pos in enumerate(((-10.5, 1.3, 19), (-12, 1.8, 31), (12.5, 1.1, 23), (13.5, 1.9, 34),
                                          (-4, 1.4, 40.5), (7, 1.2, 42)))]
    leaves = [obj(f"Falling Leaves {side}", comp("ParticleSystem", emissionRate=24, maxParticles=300, minLifetime=6,
                                                 maxLifetime=9, minSpeed=0.1, maxSpeed=0.5, startSize=0.3,
                                                 startColor=color, gravityModifier=0.012, shape="Sphere", radius=5),
                  comp("ParticleRenderer", endScale=0.8, fadeOut=True), pos=pos)
              for side, pos, color in (("L", (-15, 7, 26), "#d8862e"), ("R", (19, 7, 28), "#c9a83a"))]
    return [
        ground("#5e9444"),
        *fireflies, *leaves,
        mesh("Shore", "cylinder smooth", "#a58e63", (4, 0, 64), scale=(86, 0.06, 52), shadows=False),
        mesh("Lake", "cylinder smooth", "#3f7696", (4, 0.02, 64), scale=(80, 0.06, 46), shadows=False),
        *pines, *reeds, jetty, boat,
        boulder("Rock 1", (-12, 42), (2, 1.2, 1.6), "#7b7a72", 20),
        boulder("Rock 2", (-30, 60), (3, 1.8, 2.4), "#6f6e68", -20),
        boulder("Rock 3", (36, 58), (2.6, 1.6, 2), "#7b7a72", 40),
        boulder("Rock 4", (-10, 12), (1.2, 0.8, 1.0), "#6f6e68", 0),
        hill("Far Hill 1", (-60, -10, 170), (140, 44, 60), "#2f5a36"),
        hill("Far Hill 2", (60, -12, 190), (160, 50, 60), "#2a5232"),
        hill("Far Hill 3", (-150, -8, 120), (100, 34, 60), "#335e3a"),
    ]


PLACES = [desert, farmyard, meadow, fairground, canyon, beach, forest_lake]
# Components a piece may carry and still be drawn by its place's model; anything else moves or lights it.
STILL = ("MeshRenderer", "BoxCollider", "SphereCollider")


def model_name(n):
    return "props_" + PLACES[n].__name__


def layout(n):
    """The place as primitives, every piece its own object."""
    return on_layer(obj(f"Environment {n}", children=solid_props(PLACES[n]())))


def modelled(o):
    """Whether the model draws this piece: a still, lit, shadow-casting primitive."""
    kinds = [c["type"] for c in o.get("components", [])]
    renderer = next((c for c in o.get("components", []) if c["type"] == "MeshRenderer"), None)
    return (renderer is not None and all(k in STILL for k in kinds) and not renderer.get("materials")
            and renderer.get("castShadows", True) and renderer["mesh"] in shapes.SHAPES)


def split(env, model):
    """The place's scene tree drawing its still pieces with the model named `model` (their colliders and anything
    that moves stay, under the same transforms), and those pieces as (prop, piece, world triangles, colour)."""
    pieces = []

    def walk(o, prop, chain):
        chain = chain + [o]
        if any(c["type"] not in STILL for c in o.get("components", [])):
            return o  # it moves or lights: drawn as it is, with everything under it
        out = dict(o)
        if modelled(o):
            renderer = next(c for c in o["components"] if c["type"] == "MeshRenderer")
            tris = shapes.SHAPES[renderer["mesh"]]()
            for step in reversed(chain):
                tris = shapes.placed(tris, step.get("position", (0, 0, 0)), step.get("rotation", (0, 0, 0)),
                                     step.get("scale", (1, 1, 1)))
            # The model is drawn whole, never culled piece by piece: what lies under the ground goes.
            tris = [t for t in tris if max(p[1] for p in t[0]) > 0]
            pieces.append((prop, o["name"], tris, shapes.rgba(renderer["color"])))
            out["components"] = [c for c in o["components"] if c["type"] != "MeshRenderer"]
            if not out["components"]:
                del out["components"]
        kids = [k for k in (walk(c, prop, chain) for c in o.get("children", [])) if k]
        if kids:
            out["children"] = kids
        else:
            out.pop("children", None)
        return out if out.get("components") or kids else None

    root = dict(env)
    kids = [k for k in (walk(c, c["name"], []) for c in env.get("children", [])) if k]
    props = on_layer(obj("Props", comp("MeshRenderer", mesh=model)))
    root["children"] = [props] + kids
    return root, pieces


def placed_split(n):
    return split(layout(n), model_name(n))


def model_parts(n):
    """The place's model: one part per prop, (name, [(triangles, colour)]), in the order the layout gives."""
    parts = {}
    for prop, _, tris, color in placed_split(n)[1]:
        parts.setdefault(prop, []).append((tris, color))
    return list(parts.items())


# --- Checks ---


def world_boxes(o, parent=None):
    """Rough world-space boxes of every mesh (corners of the unit cube through each transform)."""
    pos, rot, scale = o.get("position", [0, 0, 0]), o.get("rotation", [0, 0, 0]), o.get("scale", [1, 1, 1])

    def local(p):
        p = [p[i] * scale[i] for i in range(3)]
        x, y, z = [math.radians(r) for r in rot]
        px, py, pz = p  # Z, then X, then Y, as the engine composes euler angles
        px, py = px * math.cos(z) - py * math.sin(z), px * math.sin(z) + py * math.cos(z)
        py, pz = py * math.cos(x) - pz * math.sin(x), py * math.sin(x) + pz * math.cos(x)
        px, pz = px * math.cos(y) + pz * math.sin(y), -px * math.sin(y) + pz * math.cos(y)
        return [px + pos[0], py + pos[1], pz + pos[2]]

    to_world = (lambda p: parent(local(p))) if parent else local
    out = []
    if any(c["type"] == "MeshRenderer" for c in o.get("components", [])):
        corners = [to_world([sx * 0.5, sy * 0.5, sz * 0.5]) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        out.append((o["name"], [min(c[i] for c in corners) for i in range(3)], [max(c[i] for c in corners)
                                                                                 for i in range(3)]))
    for c in o.get("children", []):
        out += world_boxes(c, to_world)
    return out


def world_colliders(o, parent=None, layer=0):
    """World-space boxes of every collider, trigger or not, with whether its object moves (a Body) and its layer."""
    pos, rot, scale = o.get("position", [0, 0, 0]), o.get("rotation", [0, 0, 0]), o.get("scale", [1, 1, 1])

    def local(p):
        p = [p[i] * scale[i] for i in range(3)]
        x, y, z = [math.radians(r) for r in rot]
        px, py, pz = p
        px, py = px * math.cos(z) - py * math.sin(z), px * math.sin(z) + py * math.cos(z)
        py, pz = py * math.cos(x) - pz * math.sin(x), py * math.sin(x) + pz * math.cos(x)
        px, pz = px * math.cos(y) + pz * math.sin(y), -px * math.sin(y) + pz * math.cos(y)
        return [px + pos[0], py + pos[1], pz + pos[2]]

    to_world = (lambda p: parent(local(p))) if parent else local
    layer = o.get("layer", layer)
    kinds = {c["type"]: c for c in o.get("components", [])}
    out = []
    for c in o.get("components", []):
        if c["type"] == "BoxCollider":
            size, center = c.get("size", [1, 1, 1]), c.get("center", [0, 0, 0])
        elif c["type"] == "SphereCollider":
            r = c.get("radius", 0.5)
            size, center = [2 * r] * 3, c.get("center", [0, 0, 0])
        else:
            continue
        corners = [to_world([center[i] + s[i] * size[i] / 2 for i in range(3)])
                   for s in [(a, b, d) for a in (-1, 1) for b in (-1, 1) for d in (-1, 1)]]
        out.append((o["name"], [min(p[i] for p in corners) for i in range(3)],
                    [max(p[i] for p in corners) for i in range(3)], "Body" in kinds, layer))
    for c in o.get("children", []):
        out += world_colliders(c, to_world, layer)
    return out


def check_effects(env):
    """Effect volumes, pens and rolling bodies keep out of the lane; volumes and pens sit on the walls' layer,
    which shots and arrows pass, the rest on the props' layer; every rolling body starts inside a pen."""
    problems = []
    colliders = world_colliders(env)
    pens = {}
    for name, lo, hi, _, _ in colliders:
        if name.startswith("Tumbleweed Pen"):
            plo, phi = pens.get(name, (lo, hi))
            pens[name] = ([min(a, b) for a, b in zip(plo, lo)], [max(a, b) for a, b in zip(phi, hi)])
    pens = list(pens.values())
    for name, lo, hi, moves, layer in colliders:
        if name == "Ground":
            continue
        wall = name.startswith("Tumbleweed Pen") or name == "Sandstorm"
        if layer != (WALLS if wall else LAYER):
            problems.append(f"{name}: collider on layer {layer}")
        if lo[0] < LANE["x"][1] and hi[0] > LANE["x"][0] and lo[2] < LANE["z"][1] and hi[2] > LANE["z"][0]:
            problems.append(f"{name}: collider enters the lane")
        if moves and not any(plo[0] < lo[0] and hi[0] < phi[0] and plo[2] < lo[2] and hi[2] < phi[2]
                             for plo, phi in pens):
            problems.append(f"{name}: a body outside every pen")
    return problems


def piece_boxes(pieces):
    """World boxes of the model's pieces, from the triangles the model draws."""
    out = []
    for prop, name, tris, _ in pieces:
        points = [p for corners, _ in tris for p in corners]
        out.append((name if name == prop else f"{prop}/{name}", [min(p[i] for p in points) for i in range(3)],
                    [max(p[i] for p in points) for i in range(3)]))
    return out


FLATS = ("Ground", "Track", "Midway", "Wash", "Shooting Line", "Wet Sand")


def drawn_boxes(env, pieces):
    """World boxes of everything a place draws above the ground: the model's pieces and the primitives left."""
    boxes = [b for b in world_boxes(env) if b[0] != "Props"] + piece_boxes(pieces)
    return [(name, lo, hi) for name, lo, hi in boxes if name not in FLATS and hi[1] > 0.05]


def scenery_boxes(n):
    return drawn_boxes(*placed_split(n))


def problems(env, pieces):
    """What is wrong with a place's scene tree and its model's pieces (see split)."""
    found = check_effects(env)
    meshes = count_meshes([env])
    if meshes > MAX_MESHES:
        found.append(f"{meshes} mesh objects")
    for name, lo, hi in drawn_boxes(env, pieces):
        if (lo[0] < LANE["x"][1] and hi[0] > LANE["x"][0] and lo[2] < LANE["z"][1] and hi[2] > LANE["z"][0]
                and lo[1] < LANE["top"]):
            found.append(f"{name} enters the lane: {[round(v, 1) for v in lo]}..{[round(v, 1) for v in hi]}")
    return found


def check(n):
    env, pieces = placed_split(n)
    found = problems(env, pieces)
    if found:
        sys.exit(f"environment_{n}:\n  " + "\n  ".join(found))
    return env, count_meshes([env]), len(pieces)


def write_environments():
    os.makedirs(TEMPLATES, exist_ok=True)
    for n in range(len(PLACES)):
        env, meshes, modelled_pieces = check(n)
        path = os.path.join(TEMPLATES, f"environment_{n}.json")
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(dump_object(env) + "\n")
        print(f"{path} ({meshes} meshes; {modelled_pieces} pieces in {model_name(n)})")


if __name__ == "__main__":
    write_environments()
