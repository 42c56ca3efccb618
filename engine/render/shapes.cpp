// Mesh generators: faces from a centre and two axes, and solids of revolution from a profile.
#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

// A rectangle seen from outside along -normal: `up` is its up, right = cross(normal, up).
// Corners go top left, top right, bottom right, bottom left, which is clockwise from the front.
void AddFace(Mesh& m, glm::vec3 center, glm::vec3 normal, glm::vec3 up, glm::vec2 half, Color color) {
  // `normal` and `up` must be unit length and at right angles, or `half` no longer measures the
  // face. For normal (0, 0, -1) and up (0, 1, 0), right comes out as (1, 0, 0).
  glm::vec3 right = glm::cross(normal, up) * half.x;
  glm::vec3 u = up * half.y;
  // Taken before the corners are added, so the indices below point at this face's own four
  // vertices. Faces share none, which lets each keep its own normal and uvs.
  auto base = static_cast<uint32_t>(m.positions.size());
  const glm::vec3 corners[4] = {center - right + u, center + right + u, center + right - u, center - right - u};
  const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back(corners[i]);
    m.normals.push_back(normal);
    m.uvs.push_back(uv[i]);
    m.colors.push_back(color);
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// Works in (radius, height). A wall going straight up, d = (0, 1), gives (1, 0), outwards; a base
// going out from the axis, d = (1, 0), gives (0, -1), downwards.
glm::vec2 SegmentNormal(glm::vec2 a, glm::vec2 b) {
  glm::vec2 d = b - a;
  glm::vec2 n(d.y, -d.x);  // to the right of a bottom-to-top walk: away from the axis
  float len = glm::length(n);
  // Two equal profile points have no direction, so they get an outward normal instead of a
  // division by zero.
  return len > 1e-12f ? n / len : glm::vec2(1, 0);
}

}  // namespace

Mesh BoxMesh(glm::vec3 size, Color color) {
  Mesh m;
  m.name = "box";
  glm::vec3 h = size * 0.5f;
  // `half` is given as (along right, along up). Here right = cross(+X, +Y) = +Z, hence h.z first;
  // on the top and bottom faces up lies along Z, so h.z comes second.
  AddFace(m, {h.x, 0, 0}, {1, 0, 0}, {0, 1, 0}, {h.z, h.y}, color);
  AddFace(m, {-h.x, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {h.z, h.y}, color);
  AddFace(m, {0, h.y, 0}, {0, 1, 0}, {0, 0, 1}, {h.x, h.z}, color);
  AddFace(m, {0, -h.y, 0}, {0, -1, 0}, {0, 0, -1}, {h.x, h.z}, color);
  AddFace(m, {0, 0, h.z}, {0, 0, 1}, {0, 1, 0}, {h.x, h.y}, color);
  AddFace(m, {0, 0, -h.z}, {0, 0, -1}, {0, 1, 0}, {h.x, h.y}, color);
  m.RecalculateBounds();
  return m;
}

Mesh PlaneMesh(glm::vec2 size, int divisions, Color color) {
  Mesh m;
  m.name = "plane";
  // At least 1, since n divides below; at most 256, which makes 257 x 257 vertices.
  int n = std::clamp(divisions, 1, 256);
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      float u = float(x) / n, v = float(z) / n;
      // v grows down the picture while Z grows up it, so v = 0 lands on z = +size.y / 2.
      m.positions.push_back({(u - 0.5f) * size.x, 0, (0.5f - v) * size.y});
      m.normals.push_back({0, 1, 0});
      m.uvs.push_back({u, v});
      m.colors.push_back(color);
    }
  // Row z = 0 is the far (+Z) edge, the top of the picture seen from above.
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      // A row holds n + 1 vertices, so the one below is n + 1 further on. With n = 2, square (1,
      // 1) has tl = 4, tr = 5, bl = 7 and br = 8.
      uint32_t tl = z * (n + 1) + x, tr = tl + 1, bl = tl + n + 1, br = bl + 1;
      for (uint32_t i : {tl, tr, br, tl, br, bl}) m.indices.push_back(i);
    }
  m.RecalculateBounds();
  return m;
}

Mesh QuadMesh(glm::vec2 size, Color color) {
  Mesh m;
  m.name = "quad";
  AddFace(m, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, size * 0.5f, color);
  m.RecalculateBounds();
  return m;
}

Mesh LatheMesh(std::span<const glm::vec2> profile, int segments, bool flat, Color color, float creaseDegrees) {
  Mesh m;
  m.name = "lathe";
  int sectors = std::clamp(segments, 3, 512);
  // One point sweeps no surface: the result is a mesh with a name and no vertices. The code below
  // relies on at least two points, for profile[i + 1] and for dividing by count - 1.
  if (profile.size() < 2) return m;
  // Compared with the dot product of unit normals: a wider angle has a smaller cosine, so a dot
  // below this is a sharper bend. 50 degrees gives about 0.64.
  float creaseCos = std::cos(glm::radians(creaseDegrees));

  // Each profile point becomes one ring, or two when the profile bends sharply there, so that
  // creases keep hard edges. A ring: (profile point, 2D normal in (radius, height)).
  struct Ring {
    glm::vec2 point;
    glm::vec2 normal;
  };
  std::vector<std::pair<Ring, Ring>> rings;  // (ring ending the segment below, ring starting the one above)
  size_t count = profile.size();
  for (size_t i = 0; i < count; ++i) {
    // The first point has no segment below and the last none above; each borrows its only
    // neighbour's normal, so the ends never count as creases.
    glm::vec2 below = i > 0 ? SegmentNormal(profile[i - 1], profile[i]) : SegmentNormal(profile[i], profile[i + 1]);
    glm::vec2 above = i + 1 < count ? SegmentNormal(profile[i], profile[i + 1]) : below;
    glm::vec2 mean = below + above;
    // The length test also catches normals that cancel out, whose mean could not be normalised.
    bool crease = glm::dot(below, above) < creaseCos || glm::length(mean) < 1e-6f;
    glm::vec2 shared = crease ? below : glm::normalize(mean);
    rings.push_back({{profile[i], crease ? below : shared}, {profile[i], crease ? above : shared}});
  }

  // Vertices: for each segment (i, i + 1), sectors + 1 columns on its bottom and top rings.
  auto vertex = [&](const Ring& r, int j, float v) {
    // Column 0 lies on +Z and the columns turn towards +X. The last one, j = sectors, falls back
    // on column 0 but has u = 1 instead of 0, so a texture wraps without running backwards in the
    // last sector.
    float theta = 2 * kPi * float(j) / sectors;
    float s = std::sin(theta), c = std::cos(theta);
    m.positions.push_back({r.point.x * s, r.point.y, r.point.x * c});
    m.normals.push_back(glm::normalize(glm::vec3(r.normal.x * s, r.normal.y, r.normal.x * c)));
    m.uvs.push_back({float(j) / sectors, v});
    m.colors.push_back(color);
  };
  for (size_t i = 0; i + 1 < count; ++i) {
    // Takes the ring that starts this segment and the one that ends it. At a crease the
    // neighbouring segment uses the other ring of the pair, with the other normal.
    const Ring& bottom = rings[i].second;
    const Ring& top = rings[i + 1].first;
    // v falls from 1 at the first point to 0 at the last in equal steps per point, whatever the
    // segments' lengths: three points get 1, 0.5 and 0.
    float v0 = 1 - float(i) / (count - 1), v1 = 1 - float(i + 1) / (count - 1);
    auto base = static_cast<uint32_t>(m.positions.size());
    for (int j = 0; j <= sectors; ++j) vertex(bottom, j, v0);
    for (int j = 0; j <= sectors; ++j) vertex(top, j, v1);
    bool bottomOnAxis = bottom.point.x <= 1e-7f, topOnAxis = top.point.x <= 1e-7f;
    // A segment along the axis has no surface.
    if (bottomOnAxis && topOnAxis) continue;
    for (int j = 0; j < sectors; ++j) {
      uint32_t a = base + j, b = a + 1;                        // bottom ring, sector j and j + 1
      // The top ring follows the bottom ring's sectors + 1 vertices. With 16 sectors and base 0,
      // sector 0 has a = 0, b = 1, c = 17 and d = 18.
      uint32_t c = base + sectors + 1 + j, d = c + 1;          // top ring
      // Clockwise from outside: (a, d, c) and (a, b, d); a ring on the axis leaves one triangle.
      if (!topOnAxis) for (uint32_t k : {a, d, c}) m.indices.push_back(k);
      if (!bottomOnAxis) for (uint32_t k : {a, b, d}) m.indices.push_back(k);
    }
  }
  if (flat) {
    Mesh f = m.Flattened();
    f.name = m.name;
    return f;
  }
  m.RecalculateBounds();
  return m;
}

Mesh SphereMesh(float radius, int segments, int rings, bool flat, Color color) {
  int n = std::clamp(rings, 2, 256);
  std::vector<glm::vec2> profile;
  for (int i = 0; i <= n; ++i) {
    float a = -kPi / 2 + kPi * float(i) / n;
    // The poles get an exact 0, as the rounded cosine would leave a tiny radius there.
    profile.push_back({i == 0 || i == n ? 0 : radius * std::cos(a), radius * std::sin(a)});
  }
  // Neighbouring segments turn by 180 / n degrees. With 89 as the limit, three rings (60 degrees)
  // or more shade smoothly, and only two rings (90 degrees) keep a hard equator.
  Mesh m = LatheMesh(profile, segments, flat, color, 89);
  m.name = "sphere";
  return m;
}

Mesh CylinderMesh(float radius, float height, int segments, bool flat, Color color) {
  float h = height / 2;
  // The first and last segments are the end caps. They meet the wall at 90 degrees, beyond the
  // default crease limit, so both rims stay hard.
  const glm::vec2 profile[] = {{0, -h}, {radius, -h}, {radius, h}, {0, h}};
  Mesh m = LatheMesh(profile, segments, flat, color);
  m.name = "cylinder";
  return m;
}

Mesh ConeMesh(float radius, float height, int segments, bool flat, Color color) {
  float h = height / 2;
  const glm::vec2 profile[] = {{0, -h}, {radius, -h}, {0, h}};
  Mesh m = LatheMesh(profile, segments, flat, color);
  m.name = "cone";
  return m;
}

Solid LatheSolid(const LatheSolidShape& l) {
  // Not clamped as in LatheMesh: fewer than 3 segments enclose no volume.
  const int n = l.segments;
  const size_t rings = l.profile.size();
  std::vector<float> cs(n), sn(n);
  for (int j = 0; j < n; ++j) {
    float a = l.startAngle + 2 * kPi * float(j) / float(n);
    cs[j] = std::cos(a), sn[j] = std::sin(a);
  }
  auto at = [&](float r, float y, int j) {
    // Corner n wraps to corner 0 and reads the same table entry, so the last segment closes on
    // exactly the same point as the first.
    j %= n;
    return r <= 0 ? glm::vec3(0, y, 0) : glm::vec3(r * cs[j], y, r * sn[j]);
  };
  Solid s;
  for (size_t i = 0; i + 1 < rings; ++i) {
    glm::vec2 a = l.profile[i], b = l.profile[i + 1];
    if (a.x <= 0 && b.x <= 0) continue;
    for (int j = 0; j < n; ++j) {
      // Asked once for each face made; bands along the axis were skipped above.
      FacePaint paint = l.side ? l.side(int(i), j) : FacePaint{};
      SolidFace f{{}, paint.color, paint.tags};
      // An end on the axis adds one corner instead of two, so the face becomes a triangle and has
      // no repeated corner.
      if (a.x > 0) f.corners.push_back(at(a.x, a.y, j)), f.corners.push_back(at(a.x, a.y, j + 1));
      else f.corners.push_back(at(0, a.y, 0));
      if (b.x > 0) f.corners.push_back(at(b.x, b.y, j + 1)), f.corners.push_back(at(b.x, b.y, j));
      else f.corners.push_back(at(0, b.y, 0));
      s.push_back(std::move(f));
    }
  }
  auto disc = [&](float r, float y, FacePaint paint) {
    SolidFace f{{}, paint.color, paint.tags};
    for (int j = 0; j < n; ++j) f.corners.push_back(at(r, y, j));
    s.push_back(std::move(f));
  };
  // front() and back() below need at least one point.
  if (rings == 0) return s;
  if (l.profile.front().x > 0) disc(l.profile.front().x, l.profile.front().y, l.bottom);
  glm::vec2 t = l.profile.back();
  if (t.x > 0) {
    float outer = t.x;
    FacePaint paint = l.top;
    // Radii are expected from the outside in. With a top radius of 1 and rings {0.8, A} and {0.5,
    // B}, `top` paints 1 to 0.8, A paints 0.8 to 0.5, and B the disc that is left.
    for (auto& [r, inner] : l.topRings) {
      for (int j = 0; j < n; ++j)
        s.push_back({{at(outer, t.y, j), at(outer, t.y, j + 1), at(r, t.y, j + 1), at(r, t.y, j)}, paint.color,
                     paint.tags});
      outer = r, paint = inner;
    }
    disc(outer, t.y, paint);
  }
  return s;
}

Solid BoxSolid(glm::vec3 lo, glm::vec3 hi, FacePaint paint) {
  // Bits 0, 1 and 2 of the number pick hi over lo in x, y and z: corner 5 is (hi.x, lo.y, hi.z).
  auto corner = [&](int i) { return glm::vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
  // In the order -Z, +Z, -Y, +Y, -X, +X, each loop already turned outwards as long as lo is below
  // hi on every axis.
  static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  Solid s;
  for (auto& face : kFaces) {
    SolidFace f{{}, paint.color, paint.tags};
    for (int i : face) f.corners.push_back(corner(i));
    s.push_back(std::move(f));
  }
  return s;
}

}  // namespace eng
