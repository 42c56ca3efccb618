"""A small writer of binary glTF 2.0 files (.glb), standard library only.

A model is a list of parts; a part is a list of flat polygons, each with its corners, a colour and a material
name (or of triangles with a normal at each corner, for smooth shading). Corners are given in the game's space (left-handed, +Z forward); the file is right-handed as glTF asks,
so Z is mirrored on the way out and every winding turns with it. Each polygon gets its own vertices with its
face normal and its colour as COLOR_0, so the model opens flat-shaded and vertex-coloured in any glTF tool.
The output depends only on the input: the same model writes the same bytes."""

import json
import math
import struct


class Material:
    def __init__(self, name, color=(1, 1, 1, 1), blend=False):
        self.name, self.color, self.blend = name, color, blend


class Part:
    def __init__(self, name, faces, extras=None):
        # faces: [(corners, rgba, material name)] flat polygons, or [(corners, rgba, material name, normals)]
        # triangles shaded by their corners' normals
        self.name, self.faces, self.extras = name, faces, extras


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _length(v):
    return math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])


def face_normal(corners):
    """Newell's normal, unit length; (0, 1, 0) for a face without area."""
    n = [0.0, 0.0, 0.0]
    for i, a in enumerate(corners):
        b = corners[(i + 1) % len(corners)]
        n[0] += (a[1] - b[1]) * (a[2] + b[2])
        n[1] += (a[2] - b[2]) * (a[0] + b[0])
        n[2] += (a[0] - b[0]) * (a[1] + b[1])
    length = _length(n)
    return (0.0, 1.0, 0.0) if length == 0 else (n[0] / length, n[1] / length, n[2] / length)


def triangles(corners):
    """A convex polygon's triangles: a fan from the first corner whose fan has no triangle without area (three
    corners in a row may lie on one line), else from the middle."""
    k = len(corners)

    def flat(a, b, c):
        return _length(_cross(_sub(b, a), _sub(c, a))) < 1e-12

    for apex in range(k):
        fan = [(corners[apex], corners[(apex + i) % k], corners[(apex + i + 1) % k]) for i in range(1, k - 1)]
        if not any(flat(*t) for t in fan):
            return fan
    mid = tuple(sum(c[e] for c in corners) / k for e in range(3))
    return [(mid, corners[i], corners[(i + 1) % k]) for i in range(k)]


def _pad(data, byte):
    return data + byte * ((4 - len(data) % 4) % 4)


def write(path, parts, materials, extras=None, shared=False):
    """Writes the parts as one node and one mesh each, with one primitive per material they use. With `shared`,
    the corners a primitive's triangles have in common (same place, normal and colour) are written once and the
    triangles index them, which makes the file smaller and the model cheaper to draw."""
    order = [m.name for m in materials]
    binary = bytearray()
    views, accessors, meshes, nodes = [], [], [], []

    def add_view(data, target):
        views.append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(data), "target": target})
        binary.extend(_pad(bytes(data), b"\0"))
        return len(views) - 1

    def add_accessor(view, component, count, kind, lo=None, hi=None):
        a = {"bufferView": view, "componentType": component, "count": count, "type": kind}
        if lo is not None:
            a["min"], a["max"] = lo, hi
        accessors.append(a)
        return len(accessors) - 1

    for part in parts:
        primitives = []
        for name in order:
            faces = [f for f in part.faces if f[2] == name]
            if not faces:
                continue
            positions, normals, colors = [], [], []
            for face in faces:
                corners, color = face[0], face[1]
                if len(face) > 3:  # a triangle with a normal at each corner
                    shaded = [(corners, face[3])]
                else:
                    n = face_normal(corners)
                    shaded = [(tri, (n, n, n)) for tri in triangles(corners)]
                for tri, ns in shaded:
                    # Mirrored into glTF's space: z negated, and the corners turned to keep the outside out.
                    for k in (0, 2, 1):
                        p, n = tri[k], ns[k]
                        positions.append((p[0], p[1], -p[2]))
                        normals.append((n[0], n[1], -n[2]))
                        colors.append(tuple(color))
            if not positions:
                continue
            packed = [struct.pack("<3f", *p) for p in positions]
            packed_normals = [struct.pack("<3f", *v) for v in normals]
            packed_colors = [struct.pack("<4f", *c) for c in colors]
            indices = None
            if shared:
                corners, indices = {}, []
                for corner in zip(packed, packed_normals, packed_colors):
                    indices.append(corners.setdefault(corner, len(corners)))
                packed, packed_normals, packed_colors = (list(column) for column in zip(*corners))
            rounded = [struct.unpack("<3f", p) for p in packed]
            lo = [min(p[e] for p in rounded) for e in range(3)]
            hi = [max(p[e] for p in rounded) for e in range(3)]
            attributes = {
                "POSITION": add_accessor(add_view(b"".join(packed), 34962), 5126, len(packed), "VEC3", lo, hi),
                "NORMAL": add_accessor(add_view(b"".join(packed_normals), 34962), 5126, len(packed), "VEC3"),
                "COLOR_0": add_accessor(add_view(b"".join(packed_colors), 34962), 5126, len(packed), "VEC4"),
            }
            primitive = {"attributes": attributes, "material": order.index(name), "mode": 4}
            if indices is not None:
                wide = len(packed) > 65535
                data = struct.pack(f"<{len(indices)}{'I' if wide else 'H'}", *indices)
                primitive["indices"] = add_accessor(add_view(data, 34963), 5125 if wide else 5123, len(indices),
                                                    "SCALAR")
            primitives.append(primitive)
        meshes.append({"name": part.name, "primitives": primitives})
        node = {"name": part.name, "mesh": len(meshes) - 1}
        if part.extras:
            node["extras"] = part.extras
        nodes.append(node)

    scene = {"nodes": list(range(len(nodes)))}
    if extras:
        scene["extras"] = extras
    doc = {
        "asset": {"version": "2.0", "generator": "tools/models"},
        "scene": 0,
        "scenes": [scene],
        "nodes": nodes,
        "meshes": meshes,
        "materials": [{"name": m.name, "pbrMetallicRoughness": {"baseColorFactor": list(m.color), "metallicFactor": 0,
                                                                "roughnessFactor": 0.6},
                       **({"alphaMode": "BLEND"} if m.blend else {})} for m in materials],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(binary)}],
    }
    text = _pad(json.dumps(doc, separators=(",", ":"), sort_keys=True).encode(), b" ")
    body = bytes(binary)
    total = 12 + 8 + len(text) + 8 + len(body)
    out = struct.pack("<4sII", b"glTF", 2, total) + struct.pack("<I4s", len(text), b"JSON") + text
    out += struct.pack("<I4s", len(body), b"BIN\0") + body
    with open(path, "wb") as f:
        f.write(out)
