// Plane cuts keep every solid convex; crossings are computed from the same end whichever face asks, so the
// faces along a cut edge share the very same point and weld exactly.
#include "engine/render/solid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace eng {

namespace {

constexpr float kOnPlane = 1e-5f;  // a corner this close to a cut plane lies on it

// Orders points by x, then y, then z, to give the two ends of an edge a fixed order.
bool Before(glm::vec3 a, glm::vec3 b) {
  return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
}

// sa and sb are the ends' signed distances from the plane and must have opposite signs, so the
// divisor is never 0. With sa = -1 and sb = 3 the crossing lies a quarter of the way from a to b.
// Two faces walk a shared edge in opposite directions; without the swap their results could differ
// in the last bits.
glm::vec3 Crossing(glm::vec3 a, float sa, glm::vec3 b, float sb) {
  if (Before(b, a)) std::swap(a, b), std::swap(sa, sb);
  return a + (b - a) * (sa / (sa - sb));
}

// A hash grid of cells twice the tolerance wide: a match is in the point's cell or a neighbour.
class Welder {
 public:
  explicit Welder(float tolerance) : tolerance_(tolerance) {}
  // Returns the first stored point found within the tolerance, or stores p under a new id. A
  // stored point never moves, so the first one seen stands for all that later match it.
  int Id(glm::vec3 p) {
    glm::ivec3 cell = Cell(p);
    // A match is nearer than half a cell's width, so it is at most one cell away on each axis.
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          auto it = cells_.find(Key(cell + glm::ivec3(dx, dy, dz)));
          if (it == cells_.end()) continue;
          for (int id : it->second)
            if (glm::length(points[id] - p) < tolerance_) return id;
        }
    points.push_back(p);
    cells_[Key(cell)].push_back(int(points.size()) - 1);
    return int(points.size()) - 1;
  }
  std::vector<glm::vec3> points;

 private:
  glm::ivec3 Cell(glm::vec3 p) const { return glm::ivec3(glm::floor(p / (2 * tolerance_))); }
  // Keeps the low 21 bits of each axis, so cells 2^21 apart share a key. That costs only extra
  // comparisons, because Id checks the real distance.
  static uint64_t Key(glm::ivec3 c) {
    return (uint64_t(uint32_t(c.x) & 0x1fffff) << 42) | (uint64_t(uint32_t(c.y) & 0x1fffff) << 21) |
           uint64_t(uint32_t(c.z) & 0x1fffff);
  }
  float tolerance_;
  std::unordered_map<uint64_t, std::vector<int>> cells_;
};

}  // namespace

// Sums over all edges, so corners on a straight run do no harm, unlike a cross product of the
// first three. A unit square turning from +X to +Y gives (0, 0, 2).
glm::vec3 FaceNormal(const std::vector<glm::vec3>& v) {
  glm::vec3 n(0);
  for (size_t i = 0, k = v.size(); i < k; ++i) {
    glm::vec3 a = v[i], b = v[(i + 1) % k];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

// The plain average of the corners, not the centre of area. Needs at least one point.
glm::vec3 MeanPoint(const std::vector<glm::vec3>& v) {
  glm::vec3 s(0);
  for (auto& p : v) s += p;
  return s / float(v.size());
}

void OrientOutwards(Solid& solid) {
  // The mean of all corners, each counted once per face that has it. In a convex solid it lies
  // inside, so an outward normal points away from it.
  glm::vec3 c(0);
  size_t count = 0;
  for (auto& f : solid)
    for (auto& q : f.corners) c += q, ++count;
  c /= float(count);
  for (auto& f : solid)
    if (glm::dot(FaceNormal(f.corners), MeanPoint(f.corners) - c) < 0) std::reverse(f.corners.begin(), f.corners.end());
}

void TransformSolid(Solid& solid, const glm::mat4& m) {
  // Only the positions change, not the corner order: after a mirroring matrix the faces turn
  // inwards until OrientOutwards is run.
  for (auto& f : solid)
    for (auto& q : f.corners) q = glm::vec3(m * glm::vec4(q, 1));
}

SolidMass MeasureSolid(const Solid& solid) {
  if (solid.empty() || solid.front().corners.empty()) return {};
  // Measured from one of the solid's own corners, in doubles, so that a small solid far from the
  // origin does not lose its volume to rounding.
  const glm::dvec3 ref(solid.front().corners.front());
  double six = 0;
  glm::dvec3 moment(0);
  for (auto& f : solid)
    for (size_t i = 1; i + 1 < f.corners.size(); ++i) {
      glm::dvec3 a = glm::dvec3(f.corners[0]) - ref, b = glm::dvec3(f.corners[i]) - ref,
                 c = glm::dvec3(f.corners[i + 1]) - ref;
      // Six times the signed volume of the tetrahedron from ref to this triangle. With outward
      // faces the parts outside the solid cancel out; a unit cube sums to 6, volume 1.
      double v = glm::dot(a, glm::cross(b, c));
      six += v;
      // A tetrahedron's centre is the mean of its four corners, and the fourth, ref, is 0 here.
      moment += v * (a + b + c) / 4.0;
    }
  // A solid without volume reports ref as its centre instead of dividing by 0.
  return {six / 6, six != 0 ? ref + moment / six : ref};
}

std::vector<glm::vec3> PlanarHull(std::span<const glm::vec3> pts, glm::vec3 normal) {
  if (pts.size() < 3) return {};
  // Picks an axis well away from `normal`, so that something is left to normalise once the part
  // along it is taken off. `normal` must be unit length.
  glm::vec3 u = std::abs(normal.x) < 0.6f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  u = glm::normalize(u - normal * glm::dot(u, normal));
  glm::vec3 w = glm::cross(normal, u);
  struct P2 {
    float x, y;
    glm::vec3 p;
  };
  std::vector<P2> q;
  for (auto& p : pts) q.push_back({glm::dot(p, u), glm::dot(p, w), p});
  // The chain needs points from left to right; ties go by y, which also puts equal points side by
  // side.
  std::sort(q.begin(), q.end(), [](const P2& a, const P2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  auto cross = [](const P2& o, const P2& a, const P2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  // Andrew's monotone chain, lower then upper half.
  std::vector<P2> h(2 * q.size());
  size_t k = 0;
  // A point is dropped when the next one makes no left turn there. The small limit also drops
  // repeats and points on a straight edge.
  for (size_t i = 0; i < q.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], q[i]) <= 1e-12f) --k;
    h[k++] = q[i];
  }
  // The walk back starts one before the last point, which is already in the chain, and t keeps it
  // from dropping any of the lower half.
  for (size_t i = q.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], q[i]) <= 1e-12f) --k;
    h[k++] = q[i];
  }
  std::vector<glm::vec3> loop;
  // The chain ends on its first point again, so the last entry is left out.
  for (size_t i = 0; i + 1 < k; ++i) loop.push_back(h[i].p);
  if (loop.size() >= 3 && glm::dot(FaceNormal(loop), normal) < 0) std::reverse(loop.begin(), loop.end());
  return loop;
}

bool SplitSolid(const Solid& solid, glm::vec3 n, float d, FacePaint cut, Solid& back, Solid& front) {
  // Cleared before `solid` is read, so neither output may be the same object as the input. After a
  // false return they can still hold some faces.
  back.clear();
  front.clear();
  std::vector<glm::vec3> cap;
  for (auto& face : solid) {
    SolidFace b{{}, face.color, face.tags}, f{{}, face.color, face.tags};
    bool anyBack = false, anyFront = false;
    const size_t k = face.corners.size();
    std::vector<float> s(k);
    // These are distances only if n is unit length, which kOnPlane counts on.
    for (size_t i = 0; i < k; ++i) s[i] = glm::dot(n, face.corners[i]) - d;
    for (size_t i = 0; i < k; ++i) {
      glm::vec3 p = face.corners[i], q = face.corners[(i + 1) % k];
      float sp = s[i], sq = s[(i + 1) % k];
      // A corner on the plane goes to both halves, and into the cap as well.
      if (sp <= kOnPlane) b.corners.push_back(p);
      if (sp >= -kOnPlane) f.corners.push_back(p);
      if (std::abs(sp) <= kOnPlane) cap.push_back(p);
      anyBack |= sp < -kOnPlane, anyFront |= sp > kOnPlane;
      // Only an edge with ends clearly on either side gets a new point; an end on the plane has
      // already been added above.
      if ((sp < -kOnPlane && sq > kOnPlane) || (sp > kOnPlane && sq < -kOnPlane)) {
        glm::vec3 x = Crossing(p, sp, q, sq);
        b.corners.push_back(x), f.corners.push_back(x), cap.push_back(x);
      }
    }
    if (!anyBack && !anyFront) {  // lies in the plane: it belongs to the side it faces away from
      (glm::dot(FaceNormal(face.corners), n) > 0 ? back : front).push_back(face);
      continue;
    }
    // A face that only touches the plane leaves a stray corner or edge on the far side; the flag
    // drops it.
    if (anyBack && b.corners.size() >= 3) back.push_back(std::move(b));
    if (anyFront && f.corners.size() >= 3) front.push_back(std::move(f));
  }
  if (back.empty() || front.empty()) return false;
  // Neighbouring faces report the same cut points, in no useful order; the hull sorts them and
  // removes the repeats.
  std::vector<glm::vec3> loop = PlanarHull(cap, n);
  if (loop.size() < 3) return false;
  // The loop turns about n, which points out of the back half; the front half needs it reversed.
  SolidFace c{loop, cut.color, cut.tags};
  back.push_back(c);
  std::reverse(c.corners.begin(), c.corners.end());
  front.push_back(std::move(c));
  return true;
}

WeldedFaces WeldFaces(std::span<const SolidFace* const> faces, float tolerance) {
  // All faces are welded first and edges are filled in afterwards, since a point on an edge may
  // come from a later face.
  Welder weld(tolerance);
  WeldedFaces out;
  for (const SolidFace* f : faces) {
    // Keeps the caller's pointer, so the SolidFace must outlive the result.
    WeldedFace w{{}, f, glm::normalize(FaceNormal(f->corners))};
    for (auto& q : f->corners) {
      int id = weld.Id(q);
      // Corners that welded into one would make an edge of no length, and len2 below would be 0.
      if (w.corners.empty() || w.corners.back() != id) w.corners.push_back(id);
    }
    while (w.corners.size() > 1 && w.corners.front() == w.corners.back()) w.corners.pop_back();
    if (w.corners.size() >= 3) out.faces.push_back(std::move(w));
  }
  const auto& pts = weld.points;
  // Points by x, so each face looks only at those inside its bounds: a point can sit on an edge only there.
  std::vector<int> byX;
  // Points that are not finite are left out, as a NaN has no place in the sort order.
  for (size_t i = 0; i < pts.size(); ++i)
    if (std::isfinite(pts[i].x) && std::isfinite(pts[i].y) && std::isfinite(pts[i].z)) byX.push_back(int(i));
  std::sort(byX.begin(), byX.end(), [&pts](int a, int b) { return pts[a].x < pts[b].x; });
  std::vector<int> near;
  for (auto& w : out.faces) {
    glm::vec3 o = pts[w.corners[0]];
    glm::vec3 lo(std::numeric_limits<float>::infinity()), hi = -lo;
    for (int id : w.corners) lo = glm::min(lo, pts[id]), hi = glm::max(hi, pts[id]);
    // Wider than the edge test reaches, with room for rounding far from the origin.
    float reach = 4 * tolerance + 1e-5f * std::max({std::abs(lo.x), std::abs(lo.y), std::abs(lo.z), std::abs(hi.x), std::abs(hi.y), std::abs(hi.z)});
    lo -= reach;
    hi += reach;
    near.clear();
    if (std::isfinite(reach)) {
      auto from = std::lower_bound(byX.begin(), byX.end(), lo.x, [&pts](int i, float x) { return pts[i].x < x; });
      for (auto it = from; it != byX.end() && pts[*it].x <= hi.x; ++it) {
        const glm::vec3& p = pts[*it];
        if (p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z &&
            std::abs(glm::dot(w.normal, p - o)) < 4 * tolerance)
          near.push_back(*it);
      }
    } else {  // a corner out of range: every point is a candidate, as the edge test decides alone
      for (size_t i = 0; i < pts.size(); ++i)
        if (std::abs(glm::dot(w.normal, pts[i] - o)) < 4 * tolerance) near.push_back(int(i));
    }
    std::sort(near.begin(), near.end());
    std::vector<int> corners;
    for (size_t e = 0; e < w.corners.size(); ++e) {
      int a = w.corners[e], b = w.corners[(e + 1) % w.corners.size()];
      corners.push_back(a);
      glm::vec3 pa = pts[a], d = pts[b] - pa;
      float len2 = glm::dot(d, d);
      std::vector<std::pair<float, int>> on;
      for (int c : near) {
        if (c == a || c == b) continue;
        // How far along the edge c lies, 0 at a and 1 at b; points at or beyond the ends are not
        // on it.
        float t = glm::dot(pts[c] - pa, d) / len2;
        if (t <= 0 || t >= 1) continue;
        if (glm::length(pa + d * t - pts[c]) < 2 * tolerance) on.push_back({t, c});
      }
      // Sorted by t so they go in from a to b: on an edge from x = 0 to 4, points at 3 and 1 (t =
      // 0.75 and 0.25) go in as 1, then 3.
      std::sort(on.begin(), on.end());
      for (auto& [t, c] : on) corners.push_back(c);
      w.split |= !on.empty();
    }
    // Swapped in only now, as the loop above walks the old corners.
    w.corners = std::move(corners);
  }
  out.points = std::move(weld.points);
  return out;
}

void ConvexTriangles(const std::vector<glm::vec3>& v, bool split,
                     const std::function<void(glm::vec3, glm::vec3, glm::vec3)>& triangle) {
  const size_t k = v.size();
  bool straight = split;
  for (size_t i = 0; i < k && !straight; ++i) {
    glm::vec3 e0 = v[i] - v[(i + k - 1) % k], e1 = v[(i + 1) % k] - v[i];
    // The cross product's length is the sine of the turn times both edge lengths, so this finds
    // turns under about 0.06 degrees.
    straight = glm::length(glm::cross(e0, e1)) < 1e-3f * glm::length(e0) * glm::length(e1);
  }
  if (straight) {
    glm::vec3 c = MeanPoint(v);
    // Makes k triangles where the corner fan makes k - 2, in the loop's own turn.
    for (size_t i = 0; i < k; ++i) triangle(c, v[i], v[(i + 1) % k]);
  } else {
    for (size_t i = 1; i + 1 < k; ++i) triangle(v[0], v[i], v[i + 1]);
  }
}

}  // namespace eng
