#!/usr/bin/env python3
"""Writes the breakable targets' models into assets/models/<name>.glb.

Models are in metres, stand on y = 0 and face -Z in the game (+Z in the file, as glTF tools expect); the
plate lies flat, top up; the bulb's screw is at the bottom. Each model is a few convex parts (the game cuts its
shatter chunks from them, so every part must stay a closed convex solid), one node each, with these materials:
  "opaque"  faces seen on the intact model;
  "glass"   faces seen through (the game gives them a see-through material);
  "inside"  faces where two parts touch, never seen until the model breaks.
A part's node extras: "insideColor" (the colour of its cut faces), "glass" (cut faces are glass too), "flesh"
(cut faces show a melon's flesh). The scene's extras: "chunks" (how many shards), "burstColor" (its particles).
Run from anywhere: python3 tools/models/target_models.py (TR_ASSETS_OUT=DIR writes into DIR/models instead)."""

import math
import os
import struct
import sys

sys.dont_write_bytecode = True  # keep the repository free of caches

import glb  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def out_dir():
    base = os.environ.get("TR_ASSETS_OUT") or os.path.join(ROOT, "assets")
    return os.path.join(base, "models")


# --- Colours ---

def hex_color(rgb):
    return ((rgb >> 16 & 255) / 255, (rgb >> 8 & 255) / 255, (rgb & 255) / 255, 1.0)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def lighter(c, t=0.45):
    return mix(c, (1, 1, 1, c[3]), t)


def darker(c, t):
    return mix(c, (0, 0, 0, c[3]), t)


def to_hex(c):
    return "#" + "".join(f"{round(v * 255):02x}" for v in c[:3])


# --- Solids: lists of faces (corners, colour, kind), kind one of "opaque", "glass", "inside" ---

def paint(color, glass=True, inside=False):
    return (color, glass, inside)


def lathe(profile, segments=12, start=0.0, side=None, bottom=None, top=None, top_rings=()):
    """The profile's (radius, height) points swept round Y; a radius of 0 closes that end."""
    cs = [math.cos(start + 2 * math.pi * j / segments) for j in range(segments)]
    sn = [math.sin(start + 2 * math.pi * j / segments) for j in range(segments)]

    def at(r, y, j):
        j %= segments
        return (0.0, y, 0.0) if r <= 0 else (r * cs[j], y, r * sn[j])

    faces = []
    for i in range(len(profile) - 1):
        (ar, ay), (br, by) = profile[i], profile[i + 1]
        if ar <= 0 and br <= 0:
            continue
        for j in range(segments):
            corners = [at(ar, ay, j), at(ar, ay, j + 1)] if ar > 0 else [at(0, ay, 0)]
            corners += [at(br, by, j + 1), at(br, by, j)] if br > 0 else [at(0, by, 0)]
            faces.append((corners, side(i, j)))

    def disc(r, y, p):
        faces.append(([at(r, y, j) for j in range(segments)], p))

    if profile[0][0] > 0:
        disc(profile[0][0], profile[0][1], bottom)
    tr, ty = profile[-1]
    if tr > 0:
        outer, p = tr, top
        for r, inner in top_rings:
            for j in range(segments):
                faces.append(([at(outer, ty, j), at(outer, ty, j + 1), at(r, ty, j + 1), at(r, ty, j)], p))
            outer, p = r, inner
        disc(outer, ty, p)
    return faces


def box(lo, hi, p):
    def corner(i):
        return (hi[0] if i & 1 else lo[0], hi[1] if i & 2 else lo[1], hi[2] if i & 4 else lo[2])
    quads = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    return [([corner(i) for i in q], p) for q in quads]


def orient_outwards(faces):
    """Turns every face whose corners run the wrong way, judged from the solid's middle."""
    points = [q for corners, _ in faces for q in corners]
    c = tuple(sum(q[e] for q in points) / len(points) for e in range(3))
    out = []
    for corners, p in faces:
        n = glb.face_normal(corners)
        m = tuple(sum(q[e] for q in corners) / len(corners) for e in range(3))
        if sum(n[e] * (m[e] - c[e]) for e in range(3)) < 0:
            corners = corners[::-1]
        out.append((corners, p))
    return out


def part(name, faces, inside_color, glass, flesh=False):
    """A convex part: its faces with their materials, and what its cut faces look like."""
    out = []
    for corners, (color, glassy, inside) in orient_outwards(faces):
        if inside:
            out.append((corners, inside_color, "inside"))
        else:
            out.append((corners, color, "glass" if glass and glassy else "opaque"))
    extras = {"insideColor": to_hex(inside_color), "glass": glass}
    if flesh:
        extras["flesh"] = True
    return glb.Part(name, out, extras)


# --- The models ---

def bottle(glass, label, stripe):
    inside = lighter(glass, 0.5)
    start = math.pi / 12
    body = lathe([(0.036, 0), (0.040, 0.010), (0.040, 0.070), (0.040, 0.078), (0.040, 0.142), (0.040, 0.150),
                  (0.040, 0.180), (0.036, 0.200), (0.027, 0.218), (0.013, 0.235)], start=start,
                 side=lambda band, _: paint(stripe if band in (2, 4) else label if band == 3 else glass,
                                            band < 2 or band > 4),
                 bottom=paint(darker(glass, 0.15)), top=paint((1, 1, 1, 1), True, True))
    neck = lathe([(0.013, 0.235), (0.013, 0.285)], start=start, side=lambda *_: paint(glass),
                 bottom=paint((1, 1, 1, 1), True, True), top=paint((1, 1, 1, 1), True, True))
    lip = lathe([(0.013, 0.285), (0.0165, 0.289), (0.0165, 0.300)], start=start,
                side=lambda *_: paint(lighter(glass, 0.15)), bottom=paint((1, 1, 1, 1), True, True),
                top=paint(lighter(glass, 0.15)), top_rings=[(0.010, paint(darker(glass, 0.7)))])  # the opening
    return [part("Body", body, inside, True), part("Neck", neck, inside, True), part("Lip", lip, inside, True)], 12


def plate():
    clay = hex_color(0xe07a35)
    faces = lathe([(0.085, 0), (0.125, 0.018), (0.118, 0.025)], segments=18,
                  side=lambda band, _: paint(darker(clay, 0.12) if band == 0 else lighter(clay, 0.12)),
                  bottom=paint(darker(clay, 0.25)), top=paint(lighter(clay, 0.12)),
                  top_rings=[(0.092, paint(darker(clay, 0.08))), (0.080, paint(lighter(clay, 0.05))),
                             (0.035, paint(darker(clay, 0.15)))])
    return [part("Plate", faces, hex_color(0xf6c08f), False)], 10


def bulb():
    glass, metal, groove = hex_color(0xfff2c2), hex_color(0xc3c8cc), hex_color(0x858b91)
    yc, radius = 0.084, 0.036
    profile = [(0.0135, 0.0466)]
    for deg in (-45, -28, -10, 8, 26, 44, 62, 78):
        a = math.radians(deg)
        profile.append((radius * math.cos(a), yc + radius * math.sin(a)))
    profile.append((0, yc + radius))
    globe = lathe(profile, segments=14, side=lambda *_: paint(glass), bottom=paint((1, 1, 1, 1), True, True))
    screw = [(0.006, 0), (0.0135, 0.007)]
    y = 0.0135
    while y < 0.046:
        screw.append((0.0135, y))
        y += 0.0065
    screw.append((0.0135, 0.0466))
    base = lathe(screw, segments=14,
                 side=lambda band, _: paint(hex_color(0x4a4a4a) if band == 0 else metal if band % 2 else groove),
                 bottom=paint(hex_color(0x3a3a3a)), top=paint((1, 1, 1, 1), True, True))
    hot, wire = hex_color(0xffb52e), hex_color(0x5e5e5e)
    parts = [part("Glass", globe, lighter(glass, 0.5), True), part("Base", base, lighter(metal, 0.3), False),
             part("Filament", box((-0.0125, 0.083, -0.0025), (0.0125, 0.088, 0.0025), paint(hot, False)),
                  hex_color(0xffe08a), False)]
    for i, x in enumerate((-0.011, 0.0095)):
        parts.append(part(f"Wire {i + 1}", box((x, 0.05, -0.0008), (x + 0.0015, 0.083, 0.0008), paint(wire, False)),
                          hex_color(0x8a8a8a), False))
    return parts, 10


def paper_target():
    half, thick = 0.25, 0.012
    cy, zf, zb = half, -thick / 2, thick / 2
    white, red, card = hex_color(0xf6f3ea), hex_color(0xd8362f), hex_color(0xb8895a)
    radii = [0.04, 0.08, 0.12, 0.16, 0.20]
    n = 24
    angles = [math.pi / n + 2 * math.pi * (j % n) / n for j in range(n + 1)]
    cs, sn = [math.cos(a) for a in angles], [math.sin(a) for a in angles]

    def ring(k, j):
        return (radii[k] * cs[j], cy + radii[k] * sn[j], zf)

    def edge(j):
        """Where the ray at angle j meets the sheet's edge, exactly on that edge."""
        c, s = cs[j], sn[j]
        if abs(c) >= abs(s):
            return (half if c > 0 else -half, cy + s / abs(c) * half, zf)
        return (c / abs(s) * half, cy + (half if s > 0 else -half), zf)

    faces = [([ring(0, j) for j in range(n)], paint(red, False))]
    for k in range(1, 5):
        for j in range(n):
            faces.append(([ring(k - 1, j), ring(k - 1, j + 1), ring(k, j + 1), ring(k, j)],
                          paint(white if k % 2 else red, False)))
    corners = [(half, cy + half, zf), (-half, cy + half, zf), (-half, cy - half, zf), (half, cy - half, zf)]
    rim = list(corners)
    for j in range(n):
        p = [ring(4, j), edge(j)]
        a0, a1 = math.atan2(sn[j], cs[j]), math.atan2(sn[j + 1], cs[j + 1])
        if a0 < 0:
            a0 += 2 * math.pi
        while a1 < a0:
            a1 += 2 * math.pi
        for k in range(8):  # corners at 45, 135, 225, 315 degrees, twice round
            ca = math.pi / 4 + math.pi / 2 * k
            if a0 < ca < a1:
                p.append(corners[k % 4])
        p += [edge(j + 1), ring(4, j + 1)]
        faces.append((p, paint(white, False)))
        rim.append(edge(j))
    # The sides carry the front's edge points too, so the edges they share match exactly.
    for s in range(4):
        a, b = corners[s], corners[(s + 1) % 4]
        d = tuple(b[e] - a[e] for e in range(3))
        dd = sum(v * v for v in d)
        along = []
        for q in rim:
            t = sum((q[e] - a[e]) * d[e] for e in range(3)) / dd
            off = math.sqrt(sum((a[e] + d[e] * t - q[e]) ** 2 for e in range(3)))
            if 0 <= t <= 1 and off < 1e-7:
                along.append((t, q))
        along.sort(key=lambda x: x[0])
        p = [q for _, q in along] + [(b[0], b[1], zb), (a[0], a[1], zb)]
        faces.append((p, paint(card, False)))
    faces.append(([(c[0], c[1], zb) for c in corners], paint(darker(card, 0.1), False)))
    return [part("Sheet", faces, hex_color(0xefe3c8), False)], 12


MELON_A, MELON_B = 0.15, 0.12


def f32(x):
    """x rounded to single precision, as the game's own maths would hold it."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def watermelon():
    """Worked out in single precision step by step: the melon's many thin slices cut cleanly into shards from
    exactly these points."""
    dark, light = hex_color(0x2f6b2a), hex_color(0x7cb342)
    bands, segments = 10, 16
    pi, a_len, b_len = f32(math.pi), f32(MELON_A), f32(MELON_B)
    profile = []
    for i in range(bands + 1):
        a = f32(f32(-pi / 2) + f32(f32(pi * i) / bands))
        profile.append((0 if i in (0, bands) else f32(b_len * f32(math.cos(a))), f32(a_len * f32(math.sin(a)))))

    def side(band, seg):
        if band in (0, bands - 1):
            return paint(mix(dark, light, 0.3))
        return paint(light if seg % 2 else dark)

    turn = [f32(f32(f32(2 * pi) * j) / segments) for j in range(segments)]
    cs, sn = [f32(math.cos(a)) for a in turn], [f32(math.sin(a)) for a in turn]
    faces = []
    for i in range(bands):
        (ar, ay), (br, by) = profile[i], profile[i + 1]
        for j in range(segments):
            k = (j + 1) % segments
            corners = [(f32(ar * cs[j]), ay, f32(ar * sn[j])), (f32(ar * cs[k]), ay, f32(ar * sn[k]))] if ar > 0 \
                else [(0.0, ay, 0.0)]
            corners += [(f32(br * cs[k]), by, f32(br * sn[k])), (f32(br * cs[j]), by, f32(br * sn[j]))] if br > 0 \
                else [(0.0, by, 0.0)]
            faces.append((corners, side(i, j)))
    # Lying on its side: the lathe's axis becomes X, resting on y = 0.
    faces = [([(q[1], f32(q[0] + b_len), q[2]) for q in corners], p) for corners, p in faces]
    return [part("Melon", faces, hex_color(0xe5473f), False, flesh=True)], 14


MODELS = {
    "bottle_green": (lambda: bottle(hex_color(0x3aa35a), hex_color(0xf1e3b5), hex_color(0xc0392b)), "#3aa35a"),
    "bottle_brown": (lambda: bottle(hex_color(0x8a4a1c), hex_color(0xeee6d0), hex_color(0x2d5ea8)), "#8a4a1c"),
    "bottle_clear": (lambda: bottle(hex_color(0xbfe6ee), hex_color(0xd13b2e), hex_color(0xf4f4f4)), "#bfe6ee"),
    "plate": (plate, "#e07a35"),
    "bulb": (bulb, "#ffd66b"),
    "paper_target": (paper_target, "#f6f3ea"),
    "watermelon": (watermelon, "#e5473f"),
}

MATERIALS = [glb.Material("opaque"), glb.Material("glass", (1, 1, 1, 0.6), blend=True), glb.Material("inside")]


def chunk_counts():
    """How many shards each target breaks into, for the template generators."""
    return {name: make()[1] for name, (make, _) in MODELS.items()}


def main():
    folder = out_dir()
    os.makedirs(folder, exist_ok=True)
    for name, (make, burst) in MODELS.items():
        parts, chunks = make()
        glb.write(os.path.join(folder, name + ".glb"), parts, MATERIALS, {"chunks": chunks, "burstColor": burst})


if __name__ == "__main__":
    main()
