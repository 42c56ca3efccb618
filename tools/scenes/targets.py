#!/usr/bin/env python3
"""Writes the breakable targets as templates (target_<kind>.json) and the target group of every level
(gun_group_<n>.json, bow_group_<n>.json) into assets/templates, each group checked from both player spots:
in view, big enough on screen and not hidden behind anything nearer, its stands or the scenery of any place it
is played in (the places' models by their pieces).
Run from anywhere: python3 tools/scenes/targets.py
Preview: python3 tools/scenes/targets.py --preview gun 7 FILE.json [X] writes a scene that holds one group,
seen from the player's eye at x = X (default 1.5)."""

import functools
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the repository free of caches

from environments import scenery_boxes, with_colliders  # noqa: E402
from levels import BOW_ROWS, GUN_ROWS, group_counts  # noqa: E402
from scene_json import comp, dump_object, num, obj, vec  # noqa: E402

from scene_json import assets_dir  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "models"))
from target_models import chunk_counts  # noqa: E402

OUT = assets_dir("templates")

# The gameplay scene's player: two shooting spots, one eye height, looking along +Z.
EYES = [(-0.05, 1.56, 7.3), (3.05, 1.56, 7.3)]
EYE_MID = (1.5, 1.56, 7.3)
FOV = 55
SCREEN_H = 720
MIN_PX = 24
MAX_TURN = 35  # degrees the player turns to face a target
PX_PER_TAN = SCREEN_H / 2 / math.tan(math.radians(FOV / 2))

# --- Kinds ---

# How many chunks each model breaks into comes from the model generator, which writes it into the model file.
CHUNKS = chunk_counts()
BOTTLES = ["bottle_green", "bottle_brown", "bottle_clear"]


class Kind:
    def __init__(self, title, lo, hi, collider, burst, clips, chunk_mass=0.1, push=16, size=None, cap=2.0,
                 materials=None, particle=0.035, least=1.0):
        self.title, self.lo, self.hi, self.collider = title, lo, hi, collider
        self.burst, self.clips, self.chunk_mass, self.push = burst, clips, chunk_mass, push
        self.size = size if size is not None else hi[1] - lo[1]  # the extent that must reach MIN_PX
        self.cap, self.materials, self.particle = cap, materials, particle
        self.least = least  # small ones are shown bigger even when near

    def centre(self):
        return [(a + b) / 2 for a, b in zip(self.lo, self.hi)]


def box_collider(lo, hi):
    return comp("BoxCollider", size=vec([b - a for a, b in zip(lo, hi)]),
                center=vec([(a + b) / 2 for a, b in zip(lo, hi)]))


def sphere_collider(radius, centre):
    return comp("SphereCollider", radius=num(radius), center=vec(centre))


GLASS = ["Default", "Transparent"]
# A chunk's push acts over one 0.02 s physics step: speed = push * 0.02 / chunk mass, about 3 m/s here.
# The spin torque meets a chunk's tiny inertia; the bodies' spin limit (7 rad/s) keeps the tumble in view.
SPIN = 20
KINDS = {
    "bottle_green": Kind("Green Bottle", (-0.04, 0, -0.04), (0.04, 0.3, 0.04), None, "#3aa35a",
                         ["glass_break_1", "glass_break_2", "glass_break_3"], 0.05, 8, materials=GLASS, least=1.5),
    "bottle_brown": Kind("Brown Bottle", (-0.04, 0, -0.04), (0.04, 0.3, 0.04), None, "#8a4a1c",
                         ["glass_break_2", "glass_break_3", "glass_break_1"], 0.05, 8, materials=GLASS, least=1.5),
    "bottle_clear": Kind("Clear Bottle", (-0.04, 0, -0.04), (0.04, 0.3, 0.04), None, "#bfe6ee",
                         ["glass_break_3", "glass_break_1", "glass_break_2"], 0.05, 8, materials=GLASS, least=1.5),
    "plate": Kind("Plate", (-0.125, 0, -0.125), (0.125, 0.025, 0.125), None, "#e07a35", ["plate_break"], 0.06, 9,
                  size=0.25, cap=2.5, least=1.4),
    # Fairground bulbs are big ones; the glass glows, as nothing else lights the night place.
    "bulb": Kind("Bulb", (-0.036, 0, -0.036), (0.036, 0.12, 0.036), None, "#ffd66b", ["bulb_pop"], 0.04, 6,
                 cap=3.5, materials=["Default", "Unlit"], particle=0.03, least=2.5),
    "paper_target": Kind("Paper Target", (-0.25, 0, -0.012), (0.25, 0.5, 0.012), None, "#f6f3ea", ["paper_hit"],
                         0.04, 6, particle=0.05),
    "watermelon": Kind("Watermelon", (-0.15, 0, -0.12), (0.15, 0.24, 0.12), "sphere", "#e5473f", ["melon_split"],
                       0.2, 30, cap=2.5, particle=0.045, least=1.2),
    "bird": Kind("Bird", (-0.07, 0, -0.2), (0.07, 0.24, 0.2), "sphere", "#c8312b", ["bird_hit"], size=0.38,
                 particle=0.03, least=1.3),
}


def burst(kind):
    k = KINDS[kind]
    return obj("Burst", comp("ParticleSystem", duration=1, looping=False, playOnEnable=False, emissionRate=16,
                             maxParticles=48, minLifetime=0.35, maxLifetime=0.8, minSpeed=1.2, maxSpeed=3.2,
                             startSize=k.particle, startColor=k.burst, gravityModifier=0.8, shape="Sphere",
                             radius=0.05),
               comp("ParticleRenderer", endScale=0.4), pos=k.centre())


def breaker(kind, path, chunks):
    k = KINDS[kind]
    return comp("BreakObjects", Chunks=[f"{path}/{c}" for c in chunks], ObjParent="*/Debris",
                ExplosionForce=k.push, ChunksRotation=SPIN, time=15, DestroyAftertime=True)


def target(kind, path, pos=None, rot=None, scale=1.0, variant=0, flight=None):
    """One breakable target; `path` is where it sits in its file, for its own references. A bird with a
    flight flies it: the bird object itself moves, so its collider, the hit and the fallen body go along."""
    name = path.rsplit("/", 1)[-1]
    k = KINDS[kind]
    size = None if scale == 1 else (scale, scale, scale)
    sound = comp("SoundSource", clip=k.clips[variant % len(k.clips)], playOnEnable=False, spatial=False)
    hit = comp("BreakableObject", hitPoints=0.5, breakParticles=f"{path}/Burst")
    if kind == "bird":
        flying = flight.animator() if flight else None
        return obj(name, sphere_collider(0.13, (0, 0.11, 0.02)), hit, breaker(kind, path, ["Fallen"]), sound,
                   flying, pos=pos, rot=rot, scale=size, children=[*bird_model(flight is not None), burst(kind)])
    if k.collider == "sphere":
        collider = sphere_collider(0.135, k.centre())
    else:
        collider = box_collider(k.lo, k.hi)
    chunks = []
    for i in range(CHUNKS[kind]):
        chunks.append(obj(f"Chunk {i}", comp("MeshRenderer", mesh=f"{kind}_chunk_{i}", materials=k.materials),
                          comp("Body", mass=k.chunk_mass, kinematic=True)))
    return obj(name, collider, hit, breaker(kind, path, [c["name"] for c in chunks]), sound, pos=pos, rot=rot,
               scale=size, tag="watermelon" if kind == "watermelon" else None, children=chunks + [burst(kind)])


# --- The bird ---

RED, BREAST, DARK, BEAK, WING = "#c8312b", "#e8553a", "#2a2222", "#f2a33a", "#9e2420"


def part(name, shape, color, pos, scale, rot=None):
    return obj(name, comp("MeshRenderer", mesh=shape, color=color), pos=pos, rot=rot, scale=scale)


def bird_body_parts(limp):
    """The body's primitives, facing +Z, feet at the origin; a limp one droops its head and tail. Written as
    the models "bird_body" and "bird_body_limp" by tools/models/bird_models.py."""
    head_y, tail_rot = (0.13, 35) if limp else (0.19, -15)
    return [
        part("Body", "sphere", RED, (0, 0.11, 0), (0.13, 0.12, 0.22)),
        part("Breast", "sphere", BREAST, (0, 0.095, 0.05), (0.11, 0.1, 0.14)),
        part("Head", "sphere", RED, (0, head_y, 0.1), (0.1, 0.1, 0.1)),
        part("Crest", "cone", RED, (0, head_y + 0.06, 0.08), (0.04, 0.06, 0.04), rot=(-25, 0, 0)),
        part("Mask", "sphere", DARK, (0, head_y - 0.005, 0.135), (0.07, 0.05, 0.04)),
        part("Beak", "cone", BEAK, (0, head_y - 0.005, 0.175), (0.035, 0.06, 0.035), rot=(90, 0, 0)),
        part("Tail", "box", WING, (0, 0.11, -0.16), (0.08, 0.015, 0.13), rot=(tail_rot, 0, 0)),
        part("Leg L", "cylinder", BEAK, (-0.03, 0.025, 0), (0.012, 0.05, 0.012)),
        part("Leg R", "cylinder", BEAK, (0.03, 0.025, 0), (0.012, 0.05, 0.012)),
    ]


def wing_blade():
    """One wing's blade round its shoulder pivot, the model "bird_wing" (the same box on either side)."""
    return part("Blade", "box", WING, (0, 0, 0), (0.16, 0.012, 0.1))


def bird_parts(limp, spread=False):
    """The body model and the two wings round it; a flying one spreads its wings."""
    body = obj("Body", comp("MeshRenderer", mesh="bird_body_limp" if limp else "bird_body"))
    # Pivots at the shoulders so the wings can beat (spread, a wing reaches out along X); folded, the span
    # lies back along the body with the chord upright.
    pitch = -65 if limp else -90
    wings = [obj(f"Wing {side}", pos=(0.07 * sign, 0.13, 0.02), rot=wing_pose(sign, WING_UP) if spread
                 else (pitch, 0, 90 * sign),
                 children=[obj("Blade", comp("MeshRenderer", mesh="bird_wing"), pos=(0.08 * sign, 0, -0.02))])
             for side, sign in (("L", -1), ("R", 1))]
    return [body], wings


# A flying bird's wings beat three times a second, between these rolls above and below the spread pose.
BEATS_PER_SECOND = 3
WING_UP, WING_DOWN = 40, -30


def wing_pose(sign, lift):
    return (0, 0, lift * sign)


def wing_beat():
    """The Flap's own animator: only the two wing pivots turn, so the model stays where the bird is."""
    beat = 1 / BEATS_PER_SECOND
    tracks = [{"path": f"Wing {side}", "property": "Rotation",
               "keys": [{"time": num(t), "value": vec(wing_pose(sign, lift))}
                        for t, lift in ((0, WING_UP), (beat / 2, WING_DOWN), (beat, WING_UP))]}
              for side, sign in (("L", -1), ("R", 1))]
    return comp("Animator", defaultState="Beat",
                states=[{"name": "Beat", "clip": {"length": num(beat), "loop": True, "tracks": tracks}}])


def bird_model(flying):
    parts, wings = bird_parts(False, spread=flying)
    flap = obj("Flap", wing_beat() if flying else None, children=parts + wings)
    limp_parts, limp_wings = bird_parts(True)
    # The break copies this to the top level with the bird's world position, turn and scale.
    fallen = obj("Fallen", comp("Body", mass=0.3, useGravity=True), comp("SphereCollider", radius=0.1,
                                                                          center=[0, 0.1, 0]),
                 comp("DestroyByTime", lifetime=8), active=False,
                 children=[obj("Limp", rot=(0, 0, 70), children=limp_parts + limp_wings)])
    return flap, fallen


# --- Flight paths ---

FLIGHT_KEYS = 12
FLIGHT_SAMPLES = 72  # the checks look at the path this often per loop
MAX_DISTANCE = 25    # metres from the eye: an arrow's drop stays small enough to lead
MAX_PITCH = 85       # the view's pitch limit
BIRD_GAP = 0.6       # metres between any two birds' paths
LOOP_ACROSS = (2, 3)   # metres: a loop the eye follows without a long turn
FLIGHT_SPEED = (2, 3)  # metres a second: quick, yet an arrow can be led


class Flight:
    """A loop sampled into keys: an ellipse across x (semi-axis rx) and z (rz) around `centre`, rising
    and falling by `bob` twice a loop, flown at `speed` m/s from the angle `phase` (degrees), anticlockwise
    seen from above unless `clockwise`. The engine interpolates the keys linearly, as `at` does here."""

    def __init__(self, centre, rx, rz, bob=0.2, speed=2.5, phase=0, clockwise=False):
        self.centre = centre
        turn = -1 if clockwise else 1
        points = []
        for i in range(FLIGHT_KEYS + 1):
            a = math.radians(phase) + turn * 2 * math.pi * i / FLIGHT_KEYS
            pos = (centre[0] + rx * math.cos(a), centre[1] + bob * math.sin(2 * a), centre[2] + rz * math.sin(a))
            tangent = (-rx * math.sin(a) * turn, 2 * bob * math.cos(2 * a) * turn, rz * math.cos(a) * turn)
            points.append((pos, math.degrees(math.atan2(tangent[0], tangent[2]))))
        self.keys = []  # (time, position, yaw): constant speed along the sampled loop, yaw unwrapped
        t, yaw = 0.0, points[0][1]
        for i, (pos, heading) in enumerate(points):
            if i:
                t += math.dist(points[i - 1][0], pos) / speed
                yaw += (heading - yaw + 180) % 360 - 180
            self.keys.append((t, pos, yaw))
        self.length = t

    def at(self, t):
        t %= self.length
        for (t0, p0, y0), (t1, p1, y1) in zip(self.keys, self.keys[1:]):
            if t <= t1:
                u = (t - t0) / (t1 - t0)
                return tuple(a + (b - a) * u for a, b in zip(p0, p1)), y0 + (y1 - y0) * u
        return self.keys[-1][1], self.keys[-1][2]

    def samples(self):
        return [self.at(self.length * i / FLIGHT_SAMPLES) for i in range(FLIGHT_SAMPLES)]

    def animator(self):
        tracks = [{"path": "", "property": "Position",
                   "keys": [{"time": num(t), "value": vec(p)} for t, p, _ in self.keys]},
                  {"path": "", "property": "Rotation",
                   "keys": [{"time": num(t), "value": vec((0, y, 0))} for t, _, y in self.keys]}]
        return comp("Animator", defaultState="Fly",
                    states=[{"name": "Fly", "clip": {"length": num(self.length), "loop": True, "tracks": tracks}}])


# --- Transforms (left-handed, Y up; euler applied Z, then X, then Y) ---


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def trs(pos, rot, scale):
    x, y, z = (math.radians(r) for r in rot)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]

    def m3(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    r = m3(ry, m3(rx, rz))
    return [[r[i][0] * scale[0], r[i][1] * scale[1], r[i][2] * scale[2], pos[i]] for i in range(3)] + [[0, 0, 0, 1]]


def apply(m, p):
    return tuple(m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3] for i in range(3))


def local_matrix(o):
    return trs(o.get("position", (0, 0, 0)), o.get("rotation", (0, 0, 0)), o.get("scale", (1, 1, 1)))


def corners(lo, hi):
    return [(a, b, c) for a in (lo[0], hi[0]) for b in (lo[1], hi[1]) for c in (lo[2], hi[2])]


def mesh_boxes(o, parent=None):
    """World corner sets of every primitive mesh under `o`."""
    m = mat_mul(parent, local_matrix(o)) if parent else local_matrix(o)
    out = []
    for c in o.get("components", []):
        if c["type"] == "MeshRenderer" and c.get("mesh") in ("box", "cylinder", "sphere", "cone"):
            out.append([apply(m, p) for p in corners((-0.5,) * 3, (0.5,) * 3)])
    for child in o.get("children", []):
        out += mesh_boxes(child, m)
    return out


# --- Stands and props (layer 2: they stop shots and arrows, a hit there breaks nothing) ---

WOOD, DARK_WOOD, CRATE, CRATE_BAND = "#8a5a33", "#6b4325", "#b7793f", "#8f5a2b"


def box(name, color, pos, size, rot=None):
    return part(name, "box", color, pos, size, rot)


def cyl(name, color, pos, size, rot=None):
    return part(name, "cylinder", color, pos, size, rot)


def rod(name, shape, color, a, b, thick):
    """A box or cylinder from point a to point b (its long axis is its local Y)."""
    d = [q - p for p, q in zip(a, b)]
    length = math.sqrt(sum(v * v for v in d))
    pitch = math.degrees(math.acos(max(-1, min(1, d[1] / length))))
    yaw = math.degrees(math.atan2(d[0], d[2])) if abs(d[0]) + abs(d[2]) > 1e-9 else 0
    mid = [(p + q) / 2 for p, q in zip(a, b)]
    return part(name, shape, color, mid, (thick, length, thick), rot=(pitch, yaw, 0))


def layered(o):
    o2 = {"name": o["name"], "layer": 2}
    o2.update({k: v for k, v in o.items() if k != "name"})
    return o2


def facing(x, z):
    """The yaw that turns a model's front (-Z) to the player."""
    return math.degrees(math.atan2(-(EYE_MID[0] - x), -(EYE_MID[2] - z)))


class Group:
    def __init__(self, mode, level):
        self.mode, self.level = mode, level
        self.stands = []   # (object, indices of the targets it carries)
        self.targets = []  # (kind, pos, rot, scale)
        self.flights = {}  # target index -> Flight

    def need_scale(self, kind, pos):
        k = KINDS[kind]
        d = max(math.dist(e, pos) for e in EYES)
        s = max(k.least, MIN_PX * 1.05 * d / (PX_PER_TAN * k.size))
        s = math.ceil(s * 20) / 20
        if s > k.cap:
            sys.exit(f"{self.mode} {self.level}: a {kind} at {vec(pos)} needs scale {s}, over {k.cap}")
        return s

    def add(self, kind, pos, rot=None, scale=None):
        """A target standing at pos; scale None: just big enough for its distance."""
        s = self.need_scale(kind, pos) if scale is None else scale
        self.targets.append((kind, pos, rot if rot is not None else (0, facing(pos[0], pos[2]), 0), s))
        return len(self.targets) - 1

    def fly(self, flight):
        """A bird flying its loop, sized for the farthest point of it."""
        k = KINDS["bird"]
        d = max(math.dist(e, p) for e in EYES for p, _ in flight.samples())
        # Flying at or away from the eye it shows its wings, not its length.
        span = FLYING_SEEN[1][0] - FLYING_SEEN[0][0]
        s = math.ceil(max(k.least, MIN_PX * 1.05 * d / (PX_PER_TAN * span)) * 20) / 20
        if s > k.cap:
            sys.exit(f"{self.mode} {self.level}: a flying bird around {vec(flight.centre)} needs scale {s}")
        _, pos, yaw = flight.keys[0]
        self.targets.append(("bird", pos, (0, yaw, 0), s))
        self.flights[len(self.targets) - 1] = flight

    def poses(self, i):
        """Where target i is over time: its one place, or its flight sampled."""
        kind, pos, rot, s = self.targets[i]
        if i not in self.flights:
            return [(pos, rot)]
        return [(p, (0, yaw, 0)) for p, yaw in self.flights[i].samples()]

    def stand(self, o, owners):
        self.stands.append((o, set(owners)))

    # -- Stand kinds: each places its targets and the props under them --

    def fence(self, kinds, x0, x1, z, h, color=WOOD):
        n = len(kinds)
        owners = [self.add(k, (x0 + 0.45 + (x1 - x0 - 0.9) * (i + 0.5) / n, h, z)) for i, k in enumerate(kinds)]
        posts = max(2, math.ceil((x1 - x0) / 2) + 1)
        parts = [cyl(f"Post {i + 1}", DARK_WOOD, (x0 + (x1 - x0) * i / (posts - 1), (h + 0.08) / 2, z + 0.02),
                     (0.12, h + 0.08, 0.12)) for i in range(posts)]
        parts.append(box("Top Rail", color, ((x0 + x1) / 2, h - 0.04, z), (x1 - x0 + 0.2, 0.08, 0.14)))
        parts.append(box("Low Rail", color, ((x0 + x1) / 2, h * 0.45, z + 0.03), (x1 - x0 + 0.2, 0.08, 0.04)))
        self.stand(obj(f"Fence {len(self.stands) + 1}", children=parts), owners)

    def crates(self, items):
        """(kind, x, z, height): a stack of crates with the target on top."""
        for kind, x, z, h in items:
            t = self.add(kind, (x, h, z))
            n = max(1, round(h / 0.6))
            c = h / n
            parts = []
            for i in range(n):
                turn = (i * 17 + round(x * 7)) % 30 - 15
                parts.append(box(f"Crate {i + 1}", CRATE, (0, c * (i + 0.5), 0), (0.62, c - 0.01, 0.62), (0, turn, 0)))
                parts.append(box(f"Band {i + 1}", CRATE_BAND, (0, c * (i + 0.5), 0), (0.64, c * 0.18, 0.64),
                                 (0, turn, 0)))
            self.stand(obj(f"Crates {len(self.stands) + 1}", pos=(x, 0, z), children=parts), [t])

    def table(self, kinds, x0, x1, z, h, top=WOOD):
        n = len(kinds)
        owners = [self.add(k, (x0 + 0.3 + (x1 - x0 - 0.6) * (i + 0.5) / n, h, z)) for i, k in enumerate(kinds)]
        w = x1 - x0
        parts = [box("Top", top, (0, h - 0.03, 0), (w, 0.06, 0.7)),
                 box("Apron", DARK_WOOD, (0, h - 0.12, -0.3), (w - 0.1, 0.14, 0.03))]
        for i, (lx, lz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
            parts.append(box(f"Leg {i + 1}", DARK_WOOD, (lx * (w / 2 - 0.08), (h - 0.06) / 2, lz * 0.27),
                             (0.07, h - 0.06, 0.07)))
        self.stand(obj(f"Table {len(self.stands) + 1}", pos=((x0 + x1) / 2, 0, z), children=parts), owners)

    def plate_posts(self, items):
        """(x, z, height): a post with a plate leaning on a bracket at its top, face to the player."""
        for x, z, h in items:
            s = self.need_scale("plate", (x, h + 0.15, z))
            yaw = facing(x, z)
            # Standing on its rim with the rings to the player; so turned, its chunks pop upwards.
            t = self.add("plate", (x, h + 0.02 + 0.125 * s, z), rot=(75, 180 + yaw, 0), scale=s)
            parts = [cyl("Post", DARK_WOOD, (0, h / 2, 0.06), (0.1, h, 0.1)),
                     box("Bracket", WOOD, (0, h + 0.01, 0.02), (0.16 * s, 0.04, 0.12))]
            self.stand(obj(f"Post {len(self.stands) + 1}", pos=(x, 0, z), rot=(0, yaw, 0), children=parts), [t])

    def easels(self, items):
        """(x, z, ledge height): a paper target on an easel, leaning back a little."""
        for x, z, hb in items:
            pos = (x, hb, z)
            s = self.need_scale("paper_target", (x, hb + 0.25, z))
            yaw = facing(x, z)
            t = self.add("paper_target", pos, rot=(10, yaw, 0), scale=s)
            top = hb + 0.5 * s * math.cos(math.radians(10))
            back = 0.5 * s * math.sin(math.radians(10))
            parts = [rod("Leg L", "box", DARK_WOOD, (-0.3 * s, 0, -0.02), (-0.2 * s, top + 0.05, back + 0.03), 0.05),
                     rod("Leg R", "box", DARK_WOOD, (0.3 * s, 0, -0.02), (0.2 * s, top + 0.05, back + 0.03), 0.05),
                     rod("Leg Back", "box", DARK_WOOD, (0, top * 0.8, back + 0.04), (0, 0, back + 0.6 + 0.2 * s), 0.05),
                     box("Ledge", WOOD, (0, hb - 0.02, -0.01), (0.62 * s, 0.04, 0.1))]
            self.stand(obj(f"Easel {len(self.stands) + 1}", pos=(x, 0, z), rot=(0, yaw, 0), children=parts), [t])

    def wire(self, x0, x1, z, h, drops, stripe="#c23b3b"):
        """Two striped poles with a wire between; bulbs hang from it on cords of the given lengths."""
        n = len(drops)
        owners = []
        parts = []
        for i, drop in enumerate(drops):
            x = x0 + 0.4 + (x1 - x0 - 0.8) * (i + 0.5) / n
            s = self.need_scale("bulb", (x, h - drop - 0.2, z))
            owners.append(self.add("bulb", (x, h - drop, z), rot=(0, facing(x, z), 180), scale=s))
            parts.append(cyl(f"Cord {i + 1}", "#222222", (x, h - drop / 2, z), (0.015, drop, 0.015)))
        for i, x in enumerate((x0, x1)):
            parts.append(cyl(f"Pole {i + 1}", "#e9e2d0", (x, (h + 0.3) / 2, z + 0.05), (0.12, h + 0.3, 0.12)))
            for j in range(3):
                parts.append(cyl(f"Stripe {i + 1}.{j + 1}", stripe, (x, (h + 0.3) * (j + 0.5) / 3.2, z + 0.05),
                                 (0.13, 0.25, 0.13)))
        parts.append(box("Wire", "#2a2a2a", ((x0 + x1) / 2, h, z), (x1 - x0, 0.02, 0.02)))
        self.stand(obj(f"Wire {len(self.stands) + 1}", children=parts), owners)

    def lamp_stands(self, items, stripe="#2f6fb3"):
        """(x, z, height): a striped pole with a socket and an upright bulb on it."""
        for x, z, h in items:
            t = self.add("bulb", (x, h, z))
            s = self.targets[t][3]
            parts = [cyl("Pole", "#e9e2d0", (0, h / 2, 0), (0.08, h, 0.08)),
                     cyl("Socket", "#3a3a3a", (0, h - 0.03, 0), (0.05 * s, 0.06, 0.05 * s)),
                     cyl("Foot", stripe, (0, 0.03, 0), (0.4, 0.06, 0.4))]
            for j in range(2):
                parts.append(cyl(f"Stripe {j + 1}", stripe, (0, h * (j + 0.6) / 3, 0), (0.09, 0.2, 0.09)))
            self.stand(obj(f"Lamp {len(self.stands) + 1}", pos=(x, 0, z), children=parts), [t])

    def stall(self, x0, x1, z, h, count):
        """A market counter with an awning; melons along its top."""
        owners = [self.add("watermelon", (x0 + 0.35 + (x1 - x0 - 0.7) * (i + 0.5) / count, h, z))
                  for i in range(count)]
        w = x1 - x0
        parts = [box("Counter", "#9c6b3f", (0, h / 2, 0.1), (w, h, 0.8)),
                 box("Front", "#c9a15a", (0, h / 2, -0.31), (w + 0.04, h * 0.8, 0.02))]
        for i, sx in enumerate((-1, 1)):
            parts.append(cyl(f"Post {i + 1}", DARK_WOOD, (sx * (w / 2 - 0.05), (h + 1.6) / 2, 0.45),
                             (0.08, h + 1.6, 0.08)))
        stripes = max(3, round(w / 0.5))
        for i in range(stripes):
            parts.append(box(f"Awning {i + 1}", "#d94a3a" if i % 2 == 0 else "#f3ead8",
                             (-w / 2 + w * (i + 0.5) / stripes, h + 1.6, 0.3), (w / stripes + 0.01, 0.05, 0.9),
                             (-12, 0, 0)))
        self.stand(obj(f"Stall {len(self.stands) + 1}", pos=((x0 + x1) / 2, 0, z), children=parts), owners)

    def perch_poles(self, items):
        """(x, z, height, turn): a tall pole, a bird on its top facing sideways."""
        for x, z, h, turn in items:
            t = self.add("bird", (x, h, z), rot=(0, turn, 0))
            parts = [cyl("Pole", "#7d6a55", (0, h / 2, 0), (0.1, h, 0.1)),
                     cyl("Cap", DARK_WOOD, (0, h - 0.02, 0), (0.14, 0.04, 0.14))]
            self.stand(obj(f"Pole {len(self.stands) + 1}", pos=(x, 0, z), children=parts), [t])

    def branch(self, x, z, h, length, birds, lean=1):
        """A bare tree: a trunk with one branch along x at height h; birds along the branch."""
        owners = []
        for i, turn in enumerate(birds):
            bx = x + lean * (0.5 + (length - 0.7) * (i + 0.5) / len(birds))
            owners.append(self.add("bird", (bx, h + 0.03, z), rot=(0, turn, 0)))
        parts = [cyl("Trunk", "#5a4332", (0, (h + 0.9) / 2, 0.1), (0.28, h + 0.9, 0.28)),
                 rod("Branch", "cylinder", "#5a4332", (0, h - 0.05, 0.05), (lean * length, h - 0.02, 0.05), 0.07),
                 rod("Twig", "cylinder", "#5a4332", (0, h + 0.5, 0.1), (-lean * 0.8, h + 1.1, 0.2), 0.06)]
        self.stand(obj(f"Tree {len(self.stands) + 1}", pos=(x, 0, z), children=parts), owners)

    def crossarm(self, x, z, h, birds):
        """A telegraph pole with a crossarm; birds along the arm."""
        owners = []
        for i, turn in enumerate(birds):
            bx = x - 0.9 + 1.8 * (i + 0.5) / len(birds)
            owners.append(self.add("bird", (bx, h + 0.04, z), rot=(0, turn, 0)))
        parts = [cyl("Pole", "#6b5a48", (0, (h + 0.4) / 2, 0.08), (0.2, h + 0.4, 0.2)),
                 box("Arm", "#6b5a48", (0, h, 0), (2.0, 0.08, 0.1)),
                 cyl("Insulator L", "#dfe7ea", (-0.85, h + 0.08, 0.04), (0.05, 0.08, 0.05)),
                 cyl("Insulator R", "#dfe7ea", (0.85, h + 0.08, 0.04), (0.05, 0.08, 0.05))]
        self.stand(obj(f"Pole {len(self.stands) + 1}", pos=(x, 0, z), children=parts), owners)

    # -- Output and checks --

    def root(self):
        stands = [layered(with_colliders(s)) for s, _ in self.stands]
        targets = []
        for i, (kind, pos, rot, s) in enumerate(self.targets):
            targets.append(target(kind, f"Level Targets/Target {i + 1}", pos, rot, s, variant=i + self.level,
                                  flight=self.flights.get(i)))
        return obj("Level Targets", children=[layered(obj("Stands", children=stands))] + targets)

    def check(self, expected, scenery=()):
        """scenery: (name, lo, hi) world boxes of what the places around the group draw."""
        problems = []
        if len(self.targets) != expected:
            problems.append(f"{len(self.targets)} targets, not {expected}")
        boxes = []  # (corner list, owner set, label)
        for i, (kind, pos, rot, s) in enumerate(self.targets):
            k = KINDS[kind]
            m = trs(pos, rot, (s, s, s))
            boxes.append(([apply(m, p) for p in corners(k.lo, k.hi)], {i}, f"Target {i + 1}"))
        for o, owners in self.stands:
            for b in mesh_boxes(o):
                boxes.append((b, owners, o["name"]))
        boxes += [(corners(lo, hi), set(), name) for name, lo, hi in scenery]
        for e in EYES:
            rects = [angular(b, e) for b, _, _ in boxes]
            for i, (kind, _, _, s) in enumerate(self.targets):
                where = f"Target {i + 1} ({kind}) from x {e[0]}"
                found = {}  # the first problem of each sort along a flight is enough
                for pos, rot in self.poses(i):
                    for sort, text_ in self.view_problems(i, kind, pos, rot, s, e, boxes, rects):
                        found.setdefault(sort, text_)
                problems += [f"{where}: {t}" for t in found.values()]
        problems += self.flight_problems(boxes)
        return problems

    def view_problems(self, i, kind, pos, rot, s, e, boxes, rects):
        k = KINDS[kind]
        m = trs(pos, rot, (s, s, s))
        lo, hi = FLYING_SEEN if i in self.flights else (k.lo, k.hi)
        r = angular([apply(m, p) for p in corners(lo, hi)], e)
        yaw = math.degrees(math.atan2(pos[0] - e[0], pos[2] - e[2]))
        if abs(yaw) > MAX_TURN:
            yield "turn", f"{yaw:.0f} degrees aside"
        pitch = math.degrees(math.atan2(pos[1] - e[1], math.hypot(pos[0] - e[0], pos[2] - e[2])))
        if abs(pitch) > MAX_PITCH:
            yield "pitch", f"{pitch:.0f} degrees up"
        px = (r[3] - r[2]) * PX_PER_TAN if kind != "bird" else max(r[1] - r[0], r[3] - r[2]) * PX_PER_TAN
        if px < MIN_PX * 0.97:
            yield "size", f"{px:.0f} px"
        dist = math.dist(e, pos)
        if kind == "bird" and dist > MAX_DISTANCE:
            yield "far", f"{dist:.1f} m away"
        area = (r[1] - r[0]) * (r[3] - r[2])
        for j, (b, owners, label) in enumerate(boxes):
            if i in owners or j == i or j in self.flights:  # a flying bird hides nothing for long
                continue
            if min(math.dist(e, p) for p in b) > dist:
                continue
            q = rects[j]
            ox = max(0, min(r[1], q[1]) - max(r[0], q[0]))
            oy = max(0, min(r[3], q[3]) - max(r[2], q[2]))
            if ox * oy > 0.2 * area:
                yield "hidden " + label, f"{100 * ox * oy / area:.0f}% behind {label}"

    def flight_problems(self, boxes):
        """Flying birds pass through nothing and keep clear of every other bird's path."""
        problems = []
        for i, flight in self.flights.items():
            s = self.targets[i][3]
            across = max(math.dist(a[1], b[1]) for a in flight.keys for b in flight.keys)
            speed = sum(math.dist(a[1], b[1]) for a, b in zip(flight.keys, flight.keys[1:])) / flight.length
            if not (LOOP_ACROSS[0] <= across <= LOOP_ACROSS[1] and FLIGHT_SPEED[0] <= speed <= FLIGHT_SPEED[1]):
                problems.append(f"Target {i + 1} flies a loop {across:.1f} m across at {speed:.1f} m/s")
            hit = set()
            for pos, rot in self.poses(i):
                m = trs(pos, rot, (s, s, s))
                mine = bounds([apply(m, p) for p in corners(*FLYING_BOX)])
                for j, (b, owners, label) in enumerate(boxes):
                    if j != i and j not in self.flights and label not in hit and overlaps(mine, bounds(b)):
                        hit.add(label)
            problems += [f"Target {i + 1} flies through {label}" for label in sorted(hit)]
        centres = {i: [bird_centre(p, self.targets[i][3]) for p, _ in self.poses(i)]
                   for i, t in enumerate(self.targets) if t[0] == "bird"}
        for i in self.flights:
            for j, others in centres.items():
                if j == i or (j in self.flights and j < i):
                    continue
                gap = min(math.dist(a, b) for a in centres[i] for b in others)
                if gap < BIRD_GAP:
                    problems.append(f"Target {i + 1} flies {gap:.2f} m from Target {j + 1}")
        return problems


# What a flying bird shows at least, its wings at the top or bottom of a beat, in its own frame.
FLYING_SEEN = ((-0.18, 0, -0.2), (0.18, 0.24, 0.2))
# The space a flying bird takes, wings spread, in its own frame.
FLYING_BOX = ((-0.32, -0.05, -0.22), (0.32, 0.32, 0.22))


def bird_centre(pos, s):
    return (pos[0], pos[1] + 0.12 * s, pos[2])


def bounds(points):
    return [min(p[a] for p in points) for a in range(3)], [max(p[a] for p in points) for a in range(3)]


def overlaps(a, b):
    return all(a[0][k] < b[1][k] and b[0][k] < a[1][k] for k in range(3))


def angular(points, eye):
    """The box's extent as seen from the eye, in tangents across and up (looking along +Z)."""
    xs, ys = [], []
    for p in points:
        dz = max(0.1, p[2] - eye[2])
        xs.append((p[0] - eye[0]) / dz)
        ys.append((p[1] - eye[1]) / dz)
    return min(xs), max(xs), min(ys), max(ys)


# --- The levels ---

# Targets per group, from the level list, which the objective table and the goal texts count too.
GUN_COUNTS = group_counts(bow=False)
BOW_COUNTS = group_counts(bow=True)
# What each level shoots at, by level ranges.
GUN_BANDS = [(1, 10, "bottles"), (11, 15, "plates"), (16, 20, "bulbs"), (21, 24, "paper")]
BOW_BANDS = [(1, 5, "paper"), (6, 10, "melons"), (11, 15, "paper"), (16, 20, "birds"), (21, 22, "paper")]


def mix(n, start):
    return [BOTTLES[(start + i) % 3] for i in range(n)]


def bottles(g, n):
    lv = g.level
    if lv == 1:
        g.fence(mix(3, 0), -0.5, 3.5, 15, 1.0)
    elif lv == 2:
        g.crates([(k, x, z, h) for k, (x, z, h) in zip(mix(6, 1), [
            (-2.0, 15.5, 0.6), (-0.5, 16.3, 1.2), (1.0, 15.5, 0.6), (2.3, 16.3, 1.8), (3.6, 15.5, 1.2),
            (5.0, 16.3, 0.6)])])
    elif lv == 3:
        g.fence(mix(4, 2), -2.2, 2.2, 15.5, 0.9)
        g.fence(mix(4, 0), 0.4, 5.6, 18.5, 1.7)
    elif lv == 4:
        g.table(mix(3, 1), -2.0, 0.6, 16, 0.95)
        g.crates([(k, x, z, h) for k, (x, z, h) in zip(mix(3, 2), [
            (2.4, 17, 1.0), (3.9, 17.8, 1.6), (5.4, 18.6, 2.2)])])
    elif lv == 5:
        g.crates([(k, x, z, h) for k, (x, z, h) in zip(mix(6, 0), [
            (-3.0, 18, 0.6), (-1.5, 17.5, 1.2), (0.1, 17, 1.8), (2.9, 17, 2.4), (4.5, 17.5, 1.8), (6.0, 18, 1.2)])])
    elif lv == 6:
        g.fence(mix(3, 1), -3.2, 0.6, 17.5, 1.1)
        g.fence(mix(3, 2), 2.4, 6.2, 17.5, 1.1)
    elif lv == 7:
        g.fence(mix(4, 0), -3.0, 1.4, 17, 0.9)
        g.fence(mix(4, 1), 1.2, 6.4, 20, 2.0)
    elif lv == 8:
        g.crates([(k, x, z, h) for k, (x, z, h) in zip(mix(5, 2), [
            (-3.0, 16.8, 1.0), (6.0, 17, 1.6), (1.2, 19, 2.4), (3.6, 21, 0.9), (-1.6, 21.5, 1.7)])])
    elif lv == 9:
        g.table(mix(4, 0), -3.4, -0.2, 19, 1.0)
        g.fence(mix(4, 2), 1.6, 6.4, 21, 1.4)
    elif lv == 10:
        g.fence(mix(6, 1), -3.0, 4.0, 19, 0.9)
        g.crates([(k, x, z, h) for k, (x, z, h) in zip(mix(6, 0), [
            (-4.2, 21.5, 1.8), (-2.4, 22, 2.4), (0.6, 21, 2.0), (2.6, 22, 2.6), (4.8, 21, 1.5), (6.6, 21.5, 2.2)])])


def plates(g, n):
    rows = {
        11: [(x, 15.5 + (i % 2) * 1.2, 1.0 + (i % 2) * 0.6) for i, x in enumerate((-2.1, -1.1, -0.1, 0.9, 2.1, 3.1,
                                                                                   4.1, 5.1))],
        12: [(x, 16 + i * 0.6, 0.8 + (i % 4) * 0.45)
             for i, x in enumerate((-2.6, -1.7, -0.6, 0.4, 2.6, 3.6, 4.7, 5.8))],
        13: [(-3.2, 17, 1.4), (-0.8, 18.5, 2.2), (1.6, 17.5, 0.9), (3.9, 19, 1.8), (6.2, 17.5, 1.2)],
        14: [(-3.8, 18, 2.4), (0.2, 19.5, 1.1), (3.0, 18.5, 2.8), (6.4, 19.5, 1.5)],
        15: [(x, 18 + (i % 3) * 0.8, 1.0 + (i % 3) * 0.7) for i, x in enumerate((-3.6, -2.5, -1.3, 0.2, 1.5, 3.2, 4.5,
                                                                                   5.8))],
    }
    g.plate_posts(rows[g.level])


def bulbs(g, n):
    lv = g.level
    if lv == 16:
        g.wire(-2.0, 5.0, 15.5, 3.0, [0.5, 0.9, 0.4, 0.9, 0.5])
    elif lv == 17:
        g.wire(-2.6, 2.0, 15.5, 2.8, [0.4, 0.9, 0.5])
        g.lamp_stands([(2.8, 16.5, 1.2), (4.0, 17, 1.8), (5.2, 16.5, 1.4)])
    elif lv == 18:
        g.wire(-3.0, 5.6, 15.5, 3.2, [0.5, 1.1, 0.6, 1.2, 0.5, 1.0])
        g.lamp_stands([(-2.6, 17, 1.0), (-1.3, 17.5, 1.5), (2.8, 17.5, 1.3), (4.8, 17, 0.9)])
    elif lv == 19:
        g.lamp_stands([(-2.8, 16.5, 1.2), (-1.5, 17, 2.0), (0.3, 18, 1.0), (3.0, 18, 2.2), (4.7, 17, 1.4),
                       (6.0, 16.5, 1.0)])
        g.wire(0.0, 3.2, 17.5, 3.4, [0.5, 0.8])
    elif lv == 20:
        g.wire(-3.0, 1.2, 16.5, 3.4, [0.6, 1.4, 0.9])
        g.wire(2.4, 6.8, 17.0, 2.8, [1.0, 0.5, 1.3])


def paper(g, n):
    """Easels: the count sets the rows; the level number sets how far and how close together."""
    key = (g.mode, g.level)
    layouts = {
        ("bow", 1): [(-0.5, 16, 0.5), (1.5, 17, 0.8), (3.5, 16, 0.5)],
        ("bow", 2): [(-2.6, 16, 0.4), (-0.8, 17, 0.7), (1.0, 16, 0.4), (2.8, 17, 0.7), (4.6, 16, 0.4), (6.2, 18, 1.0)],
        ("bow", 3): [(-3, 16, 0.4), (-1.2, 16, 0.4), (0.6, 16, 0.4), (2.4, 16, 0.4), (4.2, 16, 0.4),
                     (-0.3, 20, 1.5), (1.5, 21, 1.8), (3.3, 20, 1.5)],
        ("bow", 4): [(-3.2, 18, 0.5), (-1.0, 20, 1.2), (1.5, 22, 1.8), (4.0, 20, 1.2), (6.2, 18, 0.5), (1.5, 17, 0.3)],
        ("bow", 5): [(-4.0, 20, 0.6), (-1.6, 18, 0.4), (0.9, 23, 1.6), (3.3, 19, 0.9), (5.6, 21, 1.4), (7.4, 24, 2.2)],
        ("bow", 11): [(-3.6 + i * 1.55, 20 + (i % 2) * 2, 0.5 + (i % 2) * 0.9) for i in range(8)],
        ("bow", 12): [(-4.2, 19, 0.5), (-2.4, 22, 1.4), (-0.6, 25, 2.0), (1.2, 19.5, 0.4), (3.0, 23, 1.6),
                      (4.8, 20, 0.6), (6.6, 24, 2.0), (1.5, 27, 2.6)],
        ("bow", 13): [(-4.4, 24, 1.2), (-1.0, 27, 2.2), (2.0, 22, 0.6), (5.0, 26, 1.8), (7.6, 23, 0.9)],
        ("bow", 14): [(-3.4, 26, 1.0), (0.6, 29, 2.4), (3.4, 24, 0.5), (6.8, 28, 1.8)],
        ("bow", 15): [(-4.4 + i * 1.7, 24 + (i % 3) * 2.2, 0.5 + (i % 3) * 0.8) for i in range(8)],
        ("bow", 21): [(-4.6, 26, 1.6), (-1.6, 29, 2.4), (1.5, 25, 0.6), (4.6, 30, 2.2), (7.4, 27, 1.2)],
        ("bow", 22): [(-4.8, 29, 2.2), (-0.8, 31, 0.8), (3.6, 28, 2.6), (7.6, 30, 1.2)],
        ("gun", 21): [(-3.0, 16, 0.5), (-0.8, 18, 1.1), (1.5, 20, 1.7), (3.8, 18, 1.1), (6.0, 16, 0.5)],
        ("gun", 22): [(-3.6, 20, 0.8), (-0.4, 22, 1.6), (3.4, 21, 0.5), (6.6, 23, 1.9)],
        ("gun", 23): [(-3.8 + i * 1.55, 21 + (i % 2) * 2.4, 0.5 + (i % 2) * 1.0) for i in range(8)],
        ("gun", 24): [(-4.4 + i * 1.3, 23 + (i % 3) * 2.0, 0.5 + (i % 3) * 0.8) for i in range(10)],
    }
    g.easels(layouts[key])


def melons(g, n):
    lv = g.level
    if lv == 6:
        g.stall(-1.6, 2.2, 16, 0.9, 3)
        g.crates([("watermelon", x, z, h) for x, z, h in [(3.2, 16.5, 0.6), (4.5, 17, 1.2), (5.8, 16.5, 0.6)]])
    elif lv == 7:
        g.stall(-2.6, 1.8, 17, 0.9, 4)
        g.crates([("watermelon", x, z, h) for x, z, h in [(2.7, 17.5, 1.2), (3.9, 18.5, 1.8), (5.1, 17.5, 0.6),
                                                          (6.3, 18.5, 1.2)]])
    elif lv == 8:
        g.crates([("watermelon", x, z, h) for x, z, h in [(-3.2, 17, 0.6), (-1.0, 19, 1.8), (1.5, 17.5, 1.2),
                                                          (4.0, 19.5, 2.4), (6.2, 17.5, 0.6)]])
    elif lv == 9:
        g.stall(-3.4, 1.0, 18, 1.0, 4)
        g.stall(2.2, 6.6, 20, 1.4, 4)
    elif lv == 10:
        g.stall(-3.6, 1.4, 18, 0.9, 5)
        g.crates([("watermelon", x, z, h) for x, z, h in [(2.6, 18.5, 0.6), (3.7, 19, 1.2), (4.8, 19.5, 1.8),
                                                          (5.9, 20, 2.4)]])
        g.stall(-2.4, 2.0, 21, 2.0, 3)


def birds(g, n):
    """Perched high and spread wide, side-on so their shape shows, and about half of them flying loops
    in front of the perches; a little hunt."""
    lv = g.level
    if lv == 16:
        g.perch_poles([(-3.0, 17, 2.6, 90), (5.5, 18, 2.2, 90)])
        g.branch(-1.2, 21, 4.2, 2.0, [-90])
        g.fly(Flight((1.8, 3.0, 16.5), 1.3, 0.8, speed=2.4))
        g.fly(Flight((3.0, 4.6, 22), 1.2, 0.9, speed=2.6, phase=120, clockwise=True))
    elif lv == 17:
        g.branch(-3.5, 18, 3.0, 2.4, [90])
        g.crossarm(4.5, 20, 4.6, [90, -90])
        g.fly(Flight((1.0, 2.8, 16.5), 1.2, 0.8, speed=2.3))
        g.fly(Flight((-1.5, 4.5, 21), 1.3, 0.9, speed=2.7, phase=90, clockwise=True))
        g.fly(Flight((5.0, 3.2, 17.5), 1.1, 0.7, speed=2.5, phase=200))
    elif lv == 18:
        g.crossarm(-2.5, 19, 4.8, [90, -90])
        g.crossarm(4.8, 22, 5.4, [-90, 90])
        g.branch(0.6, 25, 3.6, 1.6, [90])
        g.fly(Flight((-2.4, 2.6, 17), 1.2, 0.7, speed=2.4))
        g.fly(Flight((1.5, 2.4, 16), 1.3, 0.7, speed=2.2, phase=180, clockwise=True))
        g.fly(Flight((4.8, 2.8, 17.5), 1.1, 0.7, speed=2.6, phase=60))
        g.fly(Flight((1.0, 4.2, 21), 1.4, 0.9, speed=2.8, phase=270, clockwise=True))
        g.fly(Flight((2.0, 6.2, 25), 1.2, 0.8, speed=2.5, phase=30))
    elif lv == 19:
        g.branch(-4.0, 20, 4.4, 2.4, [90, -90])
        g.branch(7.4, 23, 5.2, 2.4, [-90], lean=-1)
        g.perch_poles([(0.4, 18, 2.4, 90)])
        g.fly(Flight((2.5, 3.0, 17), 1.2, 0.7, speed=2.5))
        g.fly(Flight((-1.5, 2.8, 16.5), 1.2, 0.7, speed=2.3, phase=150, clockwise=True))
        g.fly(Flight((2.0, 5.0, 22), 1.4, 1.0, speed=2.8, phase=45))
        g.fly(Flight((4.5, 3.4, 19.5), 1.1, 0.7, speed=2.4, phase=240, clockwise=True))
    elif lv == 20:
        g.crossarm(-3.6, 24, 5.6, [90, -90])
        g.perch_poles([(7.2, 21, 2.4, -90)])
        g.fly(Flight((0.5, 3.2, 19), 1.3, 0.8, speed=2.5))
        g.fly(Flight((3.0, 5.0, 25), 1.4, 1.0, speed=2.8, phase=100, clockwise=True))
        g.fly(Flight((4.0, 2.6, 17.5), 1.1, 0.7, speed=2.3, phase=210))


FILLERS = {"bottles": bottles, "plates": plates, "bulbs": bulbs, "paper": paper, "melons": melons, "birds": birds}


def band(mode, level):
    for lo, hi, name in GUN_BANDS if mode == "gun" else BOW_BANDS:
        if lo <= level <= hi:
            return name
    raise ValueError(level)


@functools.lru_cache(maxsize=None)
def place_scenery(n):
    return [(f"{name} (environment_{n})", lo, hi) for name, lo, hi in scenery_boxes(n)]


def scenery(mode, level):
    """What the places that play this group draw."""
    places = sorted({r.environment for r in GUN_ROWS + BOW_ROWS
                     if ("gun" if r.gun_group else "bow") == mode and r.group == level - 1 and r.environment >= 0})
    return [b for n in places for b in place_scenery(n)]


def group(mode, level):
    counts = GUN_COUNTS if mode == "gun" else BOW_COUNTS
    g = Group(mode, level)
    FILLERS[band(mode, level)](g, counts[level - 1])
    problems = g.check(counts[level - 1], scenery(mode, level))
    return g, problems


# --- Output ---


def dump_template(o):
    return dump_object(o) + "\n"


def write(name, text_):
    path = os.path.join(OUT, name + ".json")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text_)


def preview(mode, level, file, x=1.5):
    g, problems = group(mode, level)
    for p in problems:
        print(p)
    night = band(mode, level) == "bulbs"
    look = comp("SceneLook", horizonColor="#2a2f4a" if night else "#cfe8f7",
                zenithColor="#0b0f24" if night else "#3d8fd6", groundColor="#6f7a55", sunDisc=not night)
    scene = [
        obj("PlayerPrefManager", comp("KTPlayerPrefManager")),
        obj("Look", look),
        obj("Main Camera", comp("Camera", clear="Sky", fieldOfView=FOV), tag="MainCamera", pos=(x, 1.56, 7.3)),
        obj("Sun", comp("Light", kind="Directional", color="#fff1d6", intensity=0.35 if night else 1.0,
                        shadows=True), rot=(50, -35, 0)),
        obj("Ground", comp("MeshRenderer", mesh="plane", color="#7d8a5a"), scale=(80, 1, 80), pos=(0, 0, 20)),
        obj("Debris"),
        g.root(),
    ]
    with open(file, "w", encoding="utf-8", newline="\n") as f:
        f.write('{"objects": [\n' + ",\n".join(" " + dump_object(o, 1) for o in scene) + "\n]}\n")


def kinds_scene(file):
    """Every target template side by side, for a load test."""
    objects = [obj("Look", comp("SceneLook", sunDisc=True)),
               obj("Main Camera", comp("Camera", clear="Sky", fieldOfView=FOV), tag="MainCamera", pos=(0, 0.7, -2.6),
                   rot=(8, 0, 0)),
               obj("Sun", comp("Light", kind="Directional", color="#fff1d6", intensity=1.0), rot=(50, -35, 0)),
               obj("Debris")]
    for i, kind in enumerate(KINDS):
        t = template_object(kind)
        t["position"] = vec(((i - 3.5) * 0.45, 0.2, 0))
        t["rotation"] = [0, 150 if kind == "bird" else 0, 0]
        objects.append(t)
    with open(file, "w", encoding="utf-8", newline="\n") as f:
        f.write('{"objects": [\n' + ",\n".join(" " + dump_object(o, 1) for o in objects) + "\n]}\n")


def template_object(kind):
    return target(kind, KINDS[kind].title)


def main():
    args = sys.argv[1:]
    if args and args[0] == "--preview":
        if args[1] == "kinds":
            kinds_scene(args[2])
        else:
            preview(args[1], int(args[2]), args[3], float(args[4]) if len(args) > 4 else 1.5)
        return
    problems = []
    for kind in KINDS:
        write(f"target_{kind}", dump_template(template_object(kind)))
    for mode, counts in (("gun", GUN_COUNTS), ("bow", BOW_COUNTS)):
        for level in range(1, len(counts) + 1):
            g, p = group(mode, level)
            problems += [f"{mode} {level}: {x}" for x in p]
            write(f"{mode}_group_{level}", dump_template(g.root()))
    if problems:
        sys.exit("\n".join(problems))
    print(OUT)


if __name__ == "__main__":
    main()
