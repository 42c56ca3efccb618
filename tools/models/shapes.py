"""The game's primitive shapes as triangles, for models built from them: the same sizes, segment counts and
shading as the engine's built-in meshes ("box", "cylinder", "sphere", "cone" and their smooth kinds), so a model
made of them looks as the primitives did. Space is the game's; every shape fits a unit cube round the origin.
A triangle is (corners, normals): three points and the three normals at them."""

import math


def _normalize(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v) if length > 1e-12 else (0.0, 1.0, 0.0)


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def flat(tris):
    """Every triangle takes its face normal."""
    out = []
    for corners, _ in tris:
        n = _normalize(_cross(_sub(corners[1], corners[0]), _sub(corners[2], corners[0])))
        out.append((corners, (n, n, n)))
    return out


def box():
    h = 0.5
    tris = []
    # (centre, normal, up) per face, as the engine's box; corners clockwise from the front.
    faces = [((h, 0, 0), (1, 0, 0), (0, 1, 0)), ((-h, 0, 0), (-1, 0, 0), (0, 1, 0)),
             ((0, h, 0), (0, 1, 0), (0, 0, 1)), ((0, -h, 0), (0, -1, 0), (0, 0, -1)),
             ((0, 0, h), (0, 0, 1), (0, 1, 0)), ((0, 0, -h), (0, 0, -1), (0, 1, 0))]
    for c, n, up in faces:
        right = tuple(v * h for v in _cross(n, up))
        u = tuple(v * h for v in up)
        q = [tuple(c[i] - right[i] + u[i] for i in range(3)), tuple(c[i] + right[i] + u[i] for i in range(3)),
             tuple(c[i] + right[i] - u[i] for i in range(3)), tuple(c[i] - right[i] - u[i] for i in range(3))]
        tris.append(([q[0], q[1], q[2]], (n, n, n)))
        tris.append(([q[0], q[2], q[3]], (n, n, n)))
    return tris


def _segment_normal(a, b):
    d = (b[0] - a[0], b[1] - a[1])
    n = (d[1], -d[0])
    length = math.hypot(*n)
    return (n[0] / length, n[1] / length) if length > 1e-12 else (1.0, 0.0)


def lathe(profile, segments, smooth, crease_degrees=50):
    """The profile's (radius, height) points swept round Y, as the engine's lathe does."""
    crease_cos = math.cos(math.radians(crease_degrees))
    rings = []
    count = len(profile)
    for i in range(count):
        below = _segment_normal(profile[i - 1], profile[i]) if i > 0 else _segment_normal(profile[i], profile[i + 1])
        above = _segment_normal(profile[i], profile[i + 1]) if i + 1 < count else below
        mean = (below[0] + above[0], below[1] + above[1])
        crease = below[0] * above[0] + below[1] * above[1] < crease_cos or math.hypot(*mean) < 1e-6
        shared = below if crease else _normalize(mean + (0,))[:2]
        rings.append(((profile[i], below if crease else shared), (profile[i], above if crease else shared)))

    def vertex(ring, j):
        (r, y), (nr, ny) = ring
        theta = 2 * math.pi * j / segments
        s, c = math.sin(theta), math.cos(theta)
        return (r * s, y, r * c), _normalize((nr * s, ny, nr * c))

    tris = []
    for i in range(count - 1):
        bottom, top = rings[i][1], rings[i + 1][0]
        bottom_axis, top_axis = bottom[0][0] <= 1e-7, top[0][0] <= 1e-7
        if bottom_axis and top_axis:
            continue
        for j in range(segments):
            a, b = vertex(bottom, j), vertex(bottom, j + 1)
            c, d = vertex(top, j), vertex(top, j + 1)
            if not top_axis:
                tris.append(([a[0], d[0], c[0]], (a[1], d[1], c[1])))
            if not bottom_axis:
                tris.append(([a[0], b[0], d[0]], (a[1], b[1], d[1])))
    return tris if smooth else flat(tris)


def cylinder(smooth=False):
    return lathe([(0, -0.5), (0.5, -0.5), (0.5, 0.5), (0, 0.5)], 24 if smooth else 16, smooth)


def cone():
    return lathe([(0, -0.5), (0.5, -0.5), (0, 0.5)], 16, False)


def sphere(smooth=False):
    rings = 16 if smooth else 10
    profile = []
    for i in range(rings + 1):
        a = -math.pi / 2 + math.pi * i / rings
        profile.append((0 if i in (0, rings) else 0.5 * math.cos(a), 0.5 * math.sin(a)))
    return lathe(profile, 24 if smooth else 16, smooth, 89)


SHAPES = {"box": box, "cylinder": cylinder, "cylinder smooth": lambda: cylinder(True), "cone": cone,
          "sphere": sphere, "sphere smooth": lambda: sphere(True)}


def euler(rot, v):
    """Turns v by euler degrees the engine's way: z, then x, then y."""
    ax, ay, az = (math.radians(a) for a in rot)
    x, y, z = v
    x, y = x * math.cos(az) - y * math.sin(az), x * math.sin(az) + y * math.cos(az)
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
    return x, y, z


def placed(tris, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    """The triangles scaled, turned and moved as an object's transform would; normals follow."""
    out = []
    mirrored = scale[0] * scale[1] * scale[2] < 0
    for corners, normals in tris:
        cs = [tuple(p + q for p, q in zip(pos, euler(rot, tuple(c[i] * scale[i] for i in range(3))))) for c in corners]
        ns = [_normalize(euler(rot, tuple(n[i] / scale[i] if scale[i] else 0 for i in range(3)))) for n in normals]
        if mirrored:
            cs, ns = [cs[0], cs[2], cs[1]], [ns[0], ns[2], ns[1]]
        out.append((cs, ns))
    return out


def rgba(color):
    """"#rrggbb" as 0..1 floats with full alpha."""
    rgb = int(color[1:7], 16)
    return ((rgb >> 16 & 255) / 255, (rgb >> 8 & 255) / 255, (rgb & 255) / 255, 1.0)


def from_objects(objects):
    """Scene objects that each draw one primitive (MeshRenderer with a mesh and a colour, "#rrggbb"), as
    (name, triangles, colour) in their parent's space."""
    out = []
    for o in objects:
        renderer = next(c for c in o["components"] if c["type"] == "MeshRenderer")
        tris = placed(SHAPES[renderer["mesh"]](), o.get("position", (0, 0, 0)), o.get("rotation", (0, 0, 0)),
                      o.get("scale", (1, 1, 1)))
        out.append((o["name"], tris, rgba(renderer["color"])))
    return out
