// Each model is a few convex solids of coloured polygons; shattering cuts the biggest piece with a seeded
// plane until the model has its chunk count, so every chunk is convex and the chunks fill the model exactly.
#include "game/targets/target_models.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

namespace game {
namespace {

using eng::Color;
constexpr float kPi = 3.14159265358979f;
constexpr float kOnPlane = 1e-5f;  // metres: a vertex this close to a cut plane lies on it
constexpr float kWeld = 2e-6f;     // metres: points this close are one vertex

Color Hex(uint32_t rgb) {
  return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f, float(rgb & 255) / 255.f, 1};
}
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Lighter(Color c, float t = 0.45f) { return Mix(c, Color{1, 1, 1, c.a}, t); }
Color Darker(Color c, float t) { return Mix(c, Color{0, 0, 0, c.a}, t); }

// splitmix64: the global generator is shared by the game and seeded per run, these shapes never change.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  float Value() { return float(Next() >> 40) / float(1 << 24); }  // [0, 1)
  float Range(float a, float b) { return a + (b - a) * Value(); }
  glm::vec3 OnSphere() {
    for (;;) {
      glm::vec3 p{Range(-1, 1), Range(-1, 1), Range(-1, 1)};
      float l = glm::dot(p, p);
      if (l > 1e-4f && l <= 1) return p / std::sqrt(l);
    }
  }

 private:
  uint64_t state_;
};

uint64_t Hash(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  for (char c : text) h = (h ^ uint8_t(c)) * 1099511628211ull;
  return h;
}

// A flat convex polygon; its loop turns so that cross(v1 - v0, v2 - v0) points out of the solid.
struct Poly {
  std::vector<glm::vec3> v;
  Color color;
  bool inside = false;  // a cut face or where two solids touch: never seen on the intact model
  bool glass = false;
  bool flesh = false;   // inside of a melon: red with seeds and a pale rind
};
using Solid = std::vector<Poly>;

struct Part {
  Solid solid;
  Color insideColor;
  bool glass = false;
  bool flesh = false;
};

glm::vec3 Newell(const std::vector<glm::vec3>& v) {
  glm::vec3 n(0);
  for (size_t i = 0, k = v.size(); i < k; ++i) {
    glm::vec3 a = v[i], b = v[(i + 1) % k];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

glm::vec3 Mean(const std::vector<glm::vec3>& v) {
  glm::vec3 s(0);
  for (auto& p : v) s += p;
  return s / float(v.size());
}

// Generators build loops in whatever turn is handy; the solid's middle tells which way is out.
void FixWinding(Solid& s) {
  glm::vec3 c(0);
  size_t count = 0;
  for (auto& p : s)
    for (auto& q : p.v) c += q, ++count;
  c /= float(count);
  for (auto& p : s)
    if (glm::dot(Newell(p.v), Mean(p.v) - c) < 0) std::reverse(p.v.begin(), p.v.end());
}

Part MakePart(Solid solid, Color inside, bool glass, bool flesh = false) {
  FixWinding(solid);
  for (auto& p : solid) {
    p.glass = glass && (p.glass || p.inside);
    p.flesh = flesh && p.inside;
    if (p.inside) p.color = inside;
  }
  return {std::move(solid), inside, glass, flesh};
}

struct Lathe {
  std::vector<glm::vec2> profile;  // (radius, height), bottom to top; radius 0 closes that end in a point
  int segments = 12;
  float angle0 = 0;
  std::function<Color(int band, int segment)> side;
  std::function<bool(int band)> glassBand = [](int) { return true; };
  Color bottom;
  bool bottomInside = false;
  Color top;
  bool topInside = false;
  std::vector<std::pair<float, Color>> topRings;  // smaller radii inwards and the colour inside each
};

Solid MakeLathe(const Lathe& l) {
  const int n = l.segments;
  const size_t rings = l.profile.size();
  std::vector<float> cs(n), sn(n);
  for (int j = 0; j < n; ++j) {
    float a = l.angle0 + 2 * kPi * float(j) / float(n);
    cs[j] = std::cos(a), sn[j] = std::sin(a);
  }
  auto at = [&](float r, float y, int j) {
    j %= n;
    return r <= 0 ? glm::vec3(0, y, 0) : glm::vec3(r * cs[j], y, r * sn[j]);
  };
  Solid s;
  for (size_t i = 0; i + 1 < rings; ++i) {
    glm::vec2 a = l.profile[i], b = l.profile[i + 1];
    if (a.x <= 0 && b.x <= 0) continue;
    for (int j = 0; j < n; ++j) {
      Poly p;
      p.color = l.side(int(i), j);
      p.glass = l.glassBand(int(i));
      if (a.x > 0) p.v.push_back(at(a.x, a.y, j)), p.v.push_back(at(a.x, a.y, j + 1));
      else p.v.push_back(at(0, a.y, 0));
      if (b.x > 0) p.v.push_back(at(b.x, b.y, j + 1)), p.v.push_back(at(b.x, b.y, j));
      else p.v.push_back(at(0, b.y, 0));
      s.push_back(std::move(p));
    }
  }
  auto disc = [&](float r, float y, Color c, bool inside) {
    Poly p;
    p.color = c, p.inside = inside, p.glass = true;
    for (int j = 0; j < n; ++j) p.v.push_back(at(r, y, j));
    s.push_back(std::move(p));
  };
  if (l.profile.front().x > 0) disc(l.profile.front().x, l.profile.front().y, l.bottom, l.bottomInside);
  glm::vec2 t = l.profile.back();
  if (t.x > 0) {
    float outer = t.x;
    Color c = l.top;
    for (auto& [r, inner] : l.topRings) {
      for (int j = 0; j < n; ++j) {
        Poly p;
        p.color = c, p.inside = l.topInside, p.glass = true;
        p.v = {at(outer, t.y, j), at(outer, t.y, j + 1), at(r, t.y, j + 1), at(r, t.y, j)};
        s.push_back(std::move(p));
      }
      outer = r, c = inner;
    }
    disc(outer, t.y, c, l.topInside);
  }
  return s;
}

Solid MakeBox(glm::vec3 lo, glm::vec3 hi, Color c) {
  auto corner = [&](int i) { return glm::vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
  static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  Solid s;
  for (auto& f : kFaces) {
    Poly p;
    p.color = c;
    for (int i : f) p.v.push_back(corner(i));
    s.push_back(std::move(p));
  }
  return s;
}

void Transform(Solid& s, const glm::mat4& m) {
  for (auto& p : s)
    for (auto& q : p.v) q = glm::vec3(m * glm::vec4(q, 1));
}

// --- The models -------------------------------------------------------------------------------------------

struct ModelDef {
  std::string name;
  std::vector<Part> parts;
  int chunks = 12;
  Color burst;
  bool glass = false;
};

ModelDef Bottle(const std::string& name, Color glass, Color label, Color stripe) {
  const Color inside = Lighter(glass, 0.5f);
  Lathe body;
  body.profile = {{0.036f, 0},     {0.040f, 0.010f}, {0.040f, 0.070f}, {0.040f, 0.078f}, {0.040f, 0.142f},
                  {0.040f, 0.150f}, {0.040f, 0.180f}, {0.036f, 0.200f}, {0.027f, 0.218f}, {0.013f, 0.235f}};
  body.angle0 = kPi / 12;
  body.side = [=](int band, int) { return band == 2 || band == 4 ? stripe : band == 3 ? label : glass; };
  body.glassBand = [](int band) { return band < 2 || band > 4; };
  body.bottom = Darker(glass, 0.15f);
  body.topInside = true;
  Lathe neck;
  neck.profile = {{0.013f, 0.235f}, {0.013f, 0.285f}};
  neck.angle0 = body.angle0;
  neck.side = [=](int, int) { return glass; };
  neck.bottomInside = neck.topInside = true;
  Lathe lip;
  lip.profile = {{0.013f, 0.285f}, {0.0165f, 0.289f}, {0.0165f, 0.300f}};
  lip.angle0 = body.angle0;
  lip.side = [=](int, int) { return Lighter(glass, 0.15f); };
  lip.bottomInside = true;
  lip.top = Lighter(glass, 0.15f);
  lip.topRings = {{0.010f, Darker(glass, 0.7f)}};  // the opening
  ModelDef m{name, {}, 12, glass, true};
  m.parts.push_back(MakePart(MakeLathe(body), inside, true));
  m.parts.push_back(MakePart(MakeLathe(neck), inside, true));
  m.parts.push_back(MakePart(MakeLathe(lip), inside, true));
  return m;
}

ModelDef Plate() {
  const Color clay = Hex(0xe07a35);
  Lathe l;
  l.profile = {{0.085f, 0}, {0.125f, 0.018f}, {0.118f, 0.025f}};
  l.segments = 18;
  l.side = [=](int band, int) { return band == 0 ? Darker(clay, 0.12f) : Lighter(clay, 0.12f); };
  l.bottom = Darker(clay, 0.25f);
  l.top = Lighter(clay, 0.12f);
  l.topRings = {{0.092f, Darker(clay, 0.08f)}, {0.080f, Lighter(clay, 0.05f)}, {0.035f, Darker(clay, 0.15f)}};
  ModelDef m{"plate", {}, 10, clay, false};
  m.parts.push_back(MakePart(MakeLathe(l), Hex(0xf6c08f), false));
  return m;
}

ModelDef Bulb() {
  const Color glass = Hex(0xfff2c2), metal = Hex(0xc3c8cc), groove = Hex(0x858b91);
  const float yc = 0.084f, radius = 0.036f;
  Lathe g;
  g.profile = {{0.0135f, 0.0466f}};
  for (float deg : {-45.f, -28.f, -10.f, 8.f, 26.f, 44.f, 62.f, 78.f}) {
    float a = glm::radians(deg);
    g.profile.push_back({radius * std::cos(a), yc + radius * std::sin(a)});
  }
  g.profile.push_back({0, yc + radius});
  g.segments = 14;
  g.side = [=](int, int) { return glass; };
  g.bottomInside = true;
  Lathe base;
  base.profile = {{0.006f, 0}, {0.0135f, 0.007f}};
  for (float y = 0.0135f; y < 0.046f; y += 0.0065f) base.profile.push_back({0.0135f, y});
  base.profile.push_back({0.0135f, 0.0466f});
  base.segments = 14;
  base.side = [=](int band, int) { return band == 0 ? Hex(0x4a4a4a) : band % 2 ? metal : groove; };
  base.bottom = Hex(0x3a3a3a);
  base.topInside = true;
  ModelDef m{"bulb", {}, 10, Hex(0xffd66b), true};
  m.parts.push_back(MakePart(MakeLathe(g), Lighter(glass, 0.5f), true));
  m.parts.push_back(MakePart(MakeLathe(base), Lighter(metal, 0.3f), false));
  const Color hot = Hex(0xffb52e), wire = Hex(0x5e5e5e);
  m.parts.push_back(MakePart(MakeBox({-0.0125f, 0.083f, -0.0025f}, {0.0125f, 0.088f, 0.0025f}, hot), Hex(0xffe08a), false));
  for (float x : {-0.011f, 0.0095f})
    m.parts.push_back(MakePart(MakeBox({x, 0.05f, -0.0008f}, {x + 0.0015f, 0.083f, 0.0008f}, wire), Hex(0x8a8a8a), false));
  return m;
}

ModelDef PaperTarget() {
  const float half = 0.25f, thick = 0.012f, cy = half, zf = -thick / 2, zb = thick / 2;
  const Color white = Hex(0xf6f3ea), red = Hex(0xd8362f), card = Hex(0xb8895a);
  const float radii[] = {0.04f, 0.08f, 0.12f, 0.16f, 0.20f};
  const int n = 24;
  std::vector<float> cs(n + 1), sn(n + 1);
  for (int j = 0; j <= n; ++j) {
    float a = kPi / float(n) + 2 * kPi * float(j % n) / float(n);
    cs[j] = std::cos(a), sn[j] = std::sin(a);
  }
  auto ring = [&](int k, int j) { return glm::vec3(radii[k] * cs[j], cy + radii[k] * sn[j], zf); };
  // Where the ray at angle j meets the sheet's edge, exactly on that edge.
  auto edge = [&](int j) {
    float c = cs[j], s = sn[j];
    if (std::abs(c) >= std::abs(s)) return glm::vec3(c > 0 ? half : -half, cy + s / std::abs(c) * half, zf);
    return glm::vec3(c / std::abs(s) * half, cy + (s > 0 ? half : -half), zf);
  };
  Solid s;
  Poly bull;
  bull.color = red;
  for (int j = 0; j < n; ++j) bull.v.push_back(ring(0, j));
  s.push_back(bull);
  for (int k = 1; k < 5; ++k)
    for (int j = 0; j < n; ++j) s.push_back({{ring(k - 1, j), ring(k - 1, j + 1), ring(k, j + 1), ring(k, j)}, k % 2 ? white : red});
  const glm::vec3 corners[4] = {{half, cy + half, zf}, {-half, cy + half, zf}, {-half, cy - half, zf}, {half, cy - half, zf}};
  std::vector<glm::vec3> rim(corners, corners + 4);
  for (int j = 0; j < n; ++j) {
    Poly p;
    p.color = white;
    p.v = {ring(4, j), edge(j)};
    float a0 = std::atan2(sn[j], cs[j]), a1 = std::atan2(sn[j + 1], cs[j + 1]);
    if (a0 < 0) a0 += 2 * kPi;
    while (a1 < a0) a1 += 2 * kPi;
    for (int k = 0; k < 8; ++k) {  // corners at 45, 135, 225, 315 degrees, twice round
      float ca = kPi / 4 + kPi / 2 * float(k);
      if (ca > a0 && ca < a1) p.v.push_back(corners[k % 4]);
    }
    p.v.push_back(edge(j + 1));
    p.v.push_back(ring(4, j + 1));
    s.push_back(std::move(p));
    rim.push_back(edge(j));
  }
  // The sides carry the front's edge points too, so the edges they share match exactly.
  for (int side = 0; side < 4; ++side) {
    glm::vec3 a = corners[side], b = corners[(side + 1) % 4];
    glm::vec3 d = b - a;
    std::vector<std::pair<float, glm::vec3>> along;
    for (auto& p : rim) {
      float t = glm::dot(p - a, d) / glm::dot(d, d);
      if (t >= 0 && t <= 1 && glm::length(a + d * t - p) < 1e-7f) along.push_back({t, p});
    }
    std::sort(along.begin(), along.end(), [](auto& x, auto& y) { return x.first < y.first; });
    Poly p;
    p.color = card;
    for (auto& [t, q] : along) p.v.push_back(q);
    p.v.push_back({b.x, b.y, zb});
    p.v.push_back({a.x, a.y, zb});
    s.push_back(std::move(p));
  }
  Poly back;
  back.color = Darker(card, 0.1f);
  for (auto& c : corners) back.v.push_back({c.x, c.y, zb});
  s.push_back(std::move(back));
  ModelDef m{"paper_target", {}, 12, white, false};
  m.parts.push_back(MakePart(std::move(s), Hex(0xefe3c8), false));
  return m;
}

constexpr float kMelonA = 0.15f, kMelonB = 0.12f;

ModelDef Watermelon() {
  const Color dark = Hex(0x2f6b2a), light = Hex(0x7cb342);
  Lathe l;
  const int bands = 10;
  for (int i = 0; i <= bands; ++i) {
    float a = -kPi / 2 + kPi * float(i) / float(bands);
    l.profile.push_back({i == 0 || i == bands ? 0 : kMelonB * std::cos(a), kMelonA * std::sin(a)});
  }
  l.segments = 16;
  l.side = [=](int band, int seg) {
    if (band == 0 || band == bands - 1) return Mix(dark, light, 0.3f);
    return seg % 2 ? light : dark;
  };
  Solid s = MakeLathe(l);
  // Lying on its side: the lathe's axis becomes X, resting on y = 0.
  glm::mat4 m(0);
  m[0] = {0, 1, 0, 0};
  m[1] = {1, 0, 0, 0};
  m[2] = {0, 0, 1, 0};
  m[3] = {0, kMelonB, 0, 1};
  Transform(s, m);
  ModelDef d{"watermelon", {}, 14, Hex(0xe5473f), false};
  d.parts.push_back(MakePart(std::move(s), Hex(0xe5473f), false, true));
  return d;
}

// --- Cutting ----------------------------------------------------------------------------------------------

struct Piece {
  int part = 0;
  Solid solid;
  double volume = 0;
  glm::dvec3 centre{0};
};

void Measure(Piece& piece) {
  const glm::dvec3 ref(piece.solid.front().v.front());
  double six = 0;
  glm::dvec3 moment(0);
  for (auto& p : piece.solid)
    for (size_t i = 1; i + 1 < p.v.size(); ++i) {
      glm::dvec3 a = glm::dvec3(p.v[0]) - ref, b = glm::dvec3(p.v[i]) - ref, c = glm::dvec3(p.v[i + 1]) - ref;
      double v = glm::dot(a, glm::cross(b, c));
      six += v;
      moment += v * (a + b + c) / 4.0;
    }
  piece.volume = six / 6;
  piece.centre = six != 0 ? ref + moment / six : ref;
}

bool Before(glm::vec3 a, glm::vec3 b) {
  return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
}

// From the same end whichever polygon asks, so the two faces along an edge get the very same point.
glm::vec3 Crossing(glm::vec3 a, float sa, glm::vec3 b, float sb) {
  if (Before(b, a)) std::swap(a, b), std::swap(sa, sb);
  return a + (b - a) * (sa / (sa - sb));
}

// The convex polygon round points on a plane, turning about `normal`.
std::vector<glm::vec3> CapLoop(const std::vector<glm::vec3>& pts, glm::vec3 normal) {
  if (pts.size() < 3) return {};
  glm::vec3 u = std::abs(normal.x) < 0.6f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  u = glm::normalize(u - normal * glm::dot(u, normal));
  glm::vec3 w = glm::cross(normal, u);
  struct P2 {
    float x, y;
    glm::vec3 p;
  };
  std::vector<P2> q;
  for (auto& p : pts) q.push_back({glm::dot(p, u), glm::dot(p, w), p});
  std::sort(q.begin(), q.end(), [](const P2& a, const P2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  auto cross = [](const P2& o, const P2& a, const P2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  // Collinear points are dropped here and put back where they split an edge when the mesh is made.
  std::vector<P2> h(2 * q.size());
  size_t k = 0;
  for (size_t i = 0; i < q.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], q[i]) <= 1e-12f) --k;
    h[k++] = q[i];
  }
  for (size_t i = q.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], q[i]) <= 1e-12f) --k;
    h[k++] = q[i];
  }
  std::vector<glm::vec3> loop;
  for (size_t i = 0; i + 1 < k; ++i) loop.push_back(h[i].p);
  if (loop.size() >= 3 && glm::dot(Newell(loop), normal) < 0) std::reverse(loop.begin(), loop.end());
  return loop;
}

// Splits a convex piece by the plane dot(n, p) = d into the part behind it and the part in front.
bool Split(const Piece& in, const Part& part, glm::vec3 n, float d, Piece& back, Piece& front) {
  back = {in.part, {}, 0, {}};
  front = {in.part, {}, 0, {}};
  std::vector<glm::vec3> cap;
  for (auto& poly : in.solid) {
    Poly b = poly, f = poly;
    b.v.clear(), f.v.clear();
    bool anyBack = false, anyFront = false;
    const size_t k = poly.v.size();
    std::vector<float> s(k);
    for (size_t i = 0; i < k; ++i) s[i] = glm::dot(n, poly.v[i]) - d;
    for (size_t i = 0; i < k; ++i) {
      glm::vec3 p = poly.v[i], q = poly.v[(i + 1) % k];
      float sp = s[i], sq = s[(i + 1) % k];
      if (sp <= kOnPlane) b.v.push_back(p);
      if (sp >= -kOnPlane) f.v.push_back(p);
      if (std::abs(sp) <= kOnPlane) cap.push_back(p);
      anyBack |= sp < -kOnPlane, anyFront |= sp > kOnPlane;
      if ((sp < -kOnPlane && sq > kOnPlane) || (sp > kOnPlane && sq < -kOnPlane)) {
        glm::vec3 x = Crossing(p, sp, q, sq);
        b.v.push_back(x), f.v.push_back(x), cap.push_back(x);
      }
    }
    if (!anyBack && !anyFront) {  // lies in the plane: it belongs to the side it faces away from
      (glm::dot(Newell(poly.v), n) > 0 ? back : front).solid.push_back(poly);
      continue;
    }
    if (anyBack && b.v.size() >= 3) back.solid.push_back(std::move(b));
    if (anyFront && f.v.size() >= 3) front.solid.push_back(std::move(f));
  }
  if (back.solid.empty() || front.solid.empty()) return false;
  std::vector<glm::vec3> loop = CapLoop(cap, n);
  if (loop.size() < 3) return false;
  Poly c;
  c.color = part.insideColor, c.inside = true, c.glass = part.glass, c.flesh = part.flesh;
  c.v = loop;
  back.solid.push_back(c);
  std::reverse(c.v.begin(), c.v.end());
  front.solid.push_back(std::move(c));
  Measure(back), Measure(front);
  return back.volume > 0 && front.volume > 0;
}

std::vector<Piece> Shatter(const ModelDef& def) {
  std::vector<Piece> pieces;
  for (size_t i = 0; i < def.parts.size(); ++i) {
    Piece p{int(i), def.parts[i].solid, 0, {}};
    Measure(p);
    pieces.push_back(std::move(p));
  }
  Rng rng(Hash(def.name));
  while (int(pieces.size()) < def.chunks) {
    size_t big = 0;
    for (size_t i = 1; i < pieces.size(); ++i)
      if (pieces[i].volume > pieces[big].volume) big = i;
    const Piece& piece = pieces[big];
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (auto& p : piece.solid)
      for (auto& q : p.v) lo = glm::min(lo, q), hi = glm::max(hi, q);
    glm::vec3 ext = (hi - lo) * 0.5f;
    Piece bestBack, bestFront;
    double bestShare = 0;
    for (int attempt = 0; attempt < 24 && bestShare < 0.3; ++attempt) {
      // Long sides get cut across more often, so thin pieces break into shards rather than slivers.
      glm::vec3 n = glm::normalize(rng.OnSphere() * (ext + glm::vec3(1e-4f)));
      float reach = glm::dot(glm::abs(n), ext);
      float d = glm::dot(n, glm::vec3(piece.centre)) + rng.Range(-0.25f, 0.25f) * reach;
      Piece b, f;
      if (!Split(piece, def.parts[piece.part], n, d, b, f)) continue;
      double share = std::min(b.volume, f.volume) / piece.volume;
      if (share > bestShare) bestShare = share, bestBack = std::move(b), bestFront = std::move(f);
    }
    if (bestShare <= 0.05) break;
    pieces[big] = std::move(bestBack);
    pieces.push_back(std::move(bestFront));
  }
  return pieces;
}

// --- Meshes -----------------------------------------------------------------------------------------------

class Welder {
 public:
  int Id(glm::vec3 p) {
    glm::ivec3 cell = Cell(p);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          auto it = cells_.find(Key(cell + glm::ivec3(dx, dy, dz)));
          if (it == cells_.end()) continue;
          for (int id : it->second)
            if (glm::length(points[id] - p) < kWeld) return id;
        }
    points.push_back(p);
    cells_[Key(cell)].push_back(int(points.size()) - 1);
    return int(points.size()) - 1;
  }
  std::vector<glm::vec3> points;

 private:
  static glm::ivec3 Cell(glm::vec3 p) { return glm::ivec3(glm::floor(p / (2 * kWeld))); }
  static uint64_t Key(glm::ivec3 c) {
    return (uint64_t(uint32_t(c.x) & 0x1fffff) << 42) | (uint64_t(uint32_t(c.y) & 0x1fffff) << 21) |
           uint64_t(uint32_t(c.z) & 0x1fffff);
  }
  std::unordered_map<uint64_t, std::vector<int>> cells_;
};

struct Tri {
  glm::vec3 p[3];
  glm::vec3 n;
  Color c;
};

struct Built {
  std::shared_ptr<const eng::Mesh> mesh;
  std::vector<glm::vec3> hull;
};

const Color kRind = Hex(0xe6efc4), kSeed = Hex(0x2a1c16);

void Emit(std::vector<Tri>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n, Color color) {
  out.push_back({{a, b, c}, n, color});
}

// A melon's cut face: a pale rind along the skin, red flesh and a few dark seeds.
void EmitFlesh(std::vector<Tri>& out, const std::vector<glm::vec3>& v, const std::vector<bool>& skinEdge,
               glm::vec3 n, Color flesh, Rng& rng) {
  const size_t k = v.size();
  glm::vec3 c = Mean(v);
  float mean = 0;
  for (auto& p : v) mean += glm::length(p - c);
  mean /= float(k);
  bool anySkin = std::find(skinEdge.begin(), skinEdge.end(), true) != skinEdge.end();
  float shrink = anySkin ? std::clamp(1 - 0.014f / std::max(mean, 1e-4f), 0.55f, 0.9f) : 1;
  std::vector<glm::vec3> q(k);
  for (size_t i = 0; i < k; ++i) q[i] = c + (v[i] - c) * shrink;
  if (anySkin)
    for (size_t i = 0; i < k; ++i) {
      size_t j = (i + 1) % k;
      Color col = skinEdge[i] ? kRind : flesh;
      Emit(out, v[i], v[j], q[j], n, col);
      Emit(out, v[i], q[j], q[i], n, col);
    }
  int seeds = 0;
  for (size_t i = 0; i < k; ++i) {
    size_t j = (i + 1) % k;
    glm::vec3 t[3] = {c, q[i], q[j]};
    float longest = std::max({glm::length(t[1] - t[0]), glm::length(t[2] - t[1]), glm::length(t[0] - t[2])});
    float area = glm::length(glm::cross(t[1] - t[0], t[2] - t[0])) / 2;
    if (seeds >= 5 || area < 1.5e-4f || rng.Value() > 0.45f) {
      Emit(out, t[0], t[1], t[2], n, flesh);
      continue;
    }
    ++seeds;
    glm::vec3 m = t[0] * 0.4f + t[1] * 0.3f + t[2] * 0.3f;
    float scale = std::min(0.3f, 0.012f / longest);
    glm::vec3 s[3];
    for (int e = 0; e < 3; ++e) s[e] = m + (t[e] - m) * scale;
    for (int e = 0; e < 3; ++e) {
      int f = (e + 1) % 3;
      Emit(out, t[e], t[f], s[f], n, flesh);
      Emit(out, t[e], s[f], s[e], n, flesh);
    }
    Emit(out, s[0], s[1], s[2], n, kSeed);
  }
}

Built MakeMesh(const std::string& name, const std::vector<const Poly*>& polys, bool twoSubMeshes, uint64_t seed) {
  Welder weld;
  struct Loop {
    std::vector<int> ids;
    const Poly* poly;
    glm::vec3 n;
    bool split = false;
  };
  std::vector<Loop> loops;
  for (const Poly* p : polys) {
    Loop l{{}, p, glm::normalize(Newell(p->v))};
    for (auto& q : p->v) {
      int id = weld.Id(q);
      if (l.ids.empty() || l.ids.back() != id) l.ids.push_back(id);
    }
    while (l.ids.size() > 1 && l.ids.front() == l.ids.back()) l.ids.pop_back();
    if (l.ids.size() >= 3) loops.push_back(std::move(l));
  }
  const auto& pts = weld.points;
  // Put back vertices that lie along another face's edge, so each edge has exactly two triangles.
  for (auto& l : loops) {
    glm::vec3 o = pts[l.ids[0]];
    std::vector<int> near;
    for (size_t i = 0; i < pts.size(); ++i)
      if (std::abs(glm::dot(l.n, pts[i] - o)) < 4 * kWeld) near.push_back(int(i));
    std::vector<int> out;
    for (size_t e = 0; e < l.ids.size(); ++e) {
      int a = l.ids[e], b = l.ids[(e + 1) % l.ids.size()];
      out.push_back(a);
      glm::vec3 pa = pts[a], d = pts[b] - pa;
      float len2 = glm::dot(d, d);
      std::vector<std::pair<float, int>> on;
      for (int c : near) {
        if (c == a || c == b) continue;
        float t = glm::dot(pts[c] - pa, d) / len2;
        if (t <= 0 || t >= 1) continue;
        if (glm::length(pa + d * t - pts[c]) < 2 * kWeld) on.push_back({t, c});
      }
      std::sort(on.begin(), on.end());
      for (auto& [t, c] : on) out.push_back(c);
      l.split |= !on.empty();
    }
    l.ids = std::move(out);
  }
  std::unordered_map<uint64_t, const Poly*> edgeOwner;
  auto edgeKey = [](int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); };
  for (auto& l : loops)
    for (size_t e = 0; e < l.ids.size(); ++e) edgeOwner[edgeKey(l.ids[e], l.ids[(e + 1) % l.ids.size()])] = l.poly;

  Rng rng(seed);
  std::vector<Tri> opaque, glass;
  for (auto& l : loops) {
    std::vector<Tri>& out = twoSubMeshes && l.poly->glass ? glass : opaque;
    std::vector<glm::vec3> v;
    for (int id : l.ids) v.push_back(pts[id]);
    const size_t k = v.size();
    if (l.poly->flesh) {
      std::vector<bool> skin(k);
      for (size_t e = 0; e < k; ++e) {
        auto it = edgeOwner.find(edgeKey(l.ids[(e + 1) % k], l.ids[e]));
        skin[e] = it != edgeOwner.end() && !it->second->inside;
      }
      EmitFlesh(out, v, skin, l.n, l.poly->color, rng);
      continue;
    }
    bool straight = l.split;
    for (size_t i = 0; i < k && !straight; ++i) {
      glm::vec3 e0 = v[i] - v[(i + k - 1) % k], e1 = v[(i + 1) % k] - v[i];
      straight = glm::length(glm::cross(e0, e1)) < 1e-3f * glm::length(e0) * glm::length(e1);
    }
    if (straight) {  // fan from the middle: a corner's fan would make flat triangles along a straight run
      glm::vec3 c = Mean(v);
      for (size_t i = 0; i < k; ++i) Emit(out, c, v[i], v[(i + 1) % k], l.n, l.poly->color);
    } else {
      for (size_t i = 1; i + 1 < k; ++i) Emit(out, v[0], v[i], v[i + 1], l.n, l.poly->color);
    }
  }

  auto mesh = std::make_shared<eng::Mesh>();
  mesh->name = name;
  for (const auto* list : {&opaque, &glass})
    for (const Tri& t : *list)
      for (int e = 0; e < 3; ++e) {
        mesh->indices.push_back(uint32_t(mesh->positions.size()));
        mesh->positions.push_back(t.p[e]);
        mesh->normals.push_back(t.n);
        mesh->colors.push_back(t.c);
      }
  if (twoSubMeshes)
    mesh->subMeshes = {{0, uint32_t(opaque.size() * 3)}, {uint32_t(opaque.size() * 3), uint32_t(glass.size() * 3)}};
  mesh->RecalculateBounds();
  return {std::move(mesh), pts};
}

TargetModel Build(const ModelDef& def) {
  TargetModel m;
  m.name = def.name;
  m.burstColor = def.burst;
  m.glass = def.glass;
  std::vector<const Poly*> outer;
  for (auto& part : def.parts)
    for (auto& p : part.solid)
      if (!p.inside) outer.push_back(&p);
  m.mesh = MakeMesh(def.name, outer, def.glass, 0).mesh;
  std::vector<Piece> pieces = Shatter(def);
  // A steady order (bottom to top, then left to right) so chunk numbers do not depend on the cutting order.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    if (std::abs(a.centre.y - b.centre.y) > 1e-6) return a.centre.y < b.centre.y;
    return a.centre.x < b.centre.x;
  });
  double total = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::vector<const Poly*> polys;
    for (auto& p : pieces[i].solid) polys.push_back(&p);
    std::string name = TargetChunkName(def.name, int(i));
    Built b = MakeMesh(name, polys, def.glass, Hash(name));
    m.chunks.push_back({std::move(b.mesh), std::move(b.hull), glm::vec3(pieces[i].centre), float(pieces[i].volume)});
    total += pieces[i].volume;
  }
  m.volume = float(total);
  return m;
}

}  // namespace

std::vector<TargetModel> BuildTargetModels() {
  const std::vector<ModelDef> defs = {
      Bottle("bottle_green", Hex(0x3aa35a), Hex(0xf1e3b5), Hex(0xc0392b)),
      Bottle("bottle_brown", Hex(0x8a4a1c), Hex(0xeee6d0), Hex(0x2d5ea8)),
      Bottle("bottle_clear", Hex(0xbfe6ee), Hex(0xd13b2e), Hex(0xf4f4f4)),
      Plate(),
      Bulb(),
      PaperTarget(),
      Watermelon(),
  };
  std::vector<TargetModel> models;
  for (auto& d : defs) models.push_back(Build(d));
  return models;
}

const std::vector<TargetModel>& TargetModels() {
  static const std::vector<TargetModel> models = BuildTargetModels();
  return models;
}

const TargetModel* FindTargetModel(std::string_view model) {
  for (auto& m : TargetModels())
    if (m.name == model) return &m;
  return nullptr;
}

int TargetChunkCount(std::string_view model) {
  const TargetModel* m = FindTargetModel(model);
  return m ? int(m->chunks.size()) : 0;
}

const std::vector<glm::vec3>* TargetChunkHull(std::string_view model, int index) {
  const TargetModel* m = FindTargetModel(model);
  if (!m || index < 0 || index >= int(m->chunks.size())) return nullptr;
  return &m->chunks[index].hull;
}

std::string TargetChunkName(std::string_view model, int index) {
  return std::string(model) + "_chunk_" + std::to_string(index);
}

void RegisterTargetModels(eng::RenderAssets& assets) {
  for (auto& m : TargetModels()) {
    assets.meshes.Add(m.name, m.mesh);
    for (size_t i = 0; i < m.chunks.size(); ++i) assets.meshes.Add(TargetChunkName(m.name, int(i)), m.chunks[i].mesh);
  }
}

}  // namespace game
