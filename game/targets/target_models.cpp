// Each model is a few convex solids of coloured polygons (eng::Solid); shattering cuts the biggest piece with a
// seeded plane until the model has its chunk count, so every chunk is convex and the chunks fill the model exactly.
#include "game/targets/target_models.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "engine/render/shapes.h"
#include "engine/render/solid.h"

namespace game {
namespace {

using eng::Color;
constexpr float kPi = 3.14159265358979f;
constexpr float kWeld = 2e-6f;  // metres: points this close are one vertex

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

// What a face is, in SolidFace::tags.
constexpr uint32_t kInside = 1;  // a cut face or where two solids touch: never seen on the intact model
constexpr uint32_t kGlass = 2;
constexpr uint32_t kFlesh = 4;   // inside of a melon: red with seeds and a pale rind

eng::FacePaint Paint(Color color, bool glass = true, bool inside = false) {
  return {color, (glass ? kGlass : 0) | (inside ? kInside : 0)};
}

struct Part {
  eng::Solid solid;
  Color insideColor;
  bool glass = false;
  bool flesh = false;
};

Part MakePart(eng::Solid solid, Color inside, bool glass, bool flesh = false) {
  eng::OrientOutwards(solid);
  for (auto& f : solid) {
    bool in = f.tags & kInside;
    f.tags = (in ? kInside : 0) | (glass && ((f.tags & kGlass) || in) ? kGlass : 0) | (flesh && in ? kFlesh : 0);
    if (in) f.color = inside;
  }
  return {std::move(solid), inside, glass, flesh};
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
  eng::LatheSolidShape body;
  body.profile = {{0.036f, 0},     {0.040f, 0.010f}, {0.040f, 0.070f}, {0.040f, 0.078f}, {0.040f, 0.142f},
                  {0.040f, 0.150f}, {0.040f, 0.180f}, {0.036f, 0.200f}, {0.027f, 0.218f}, {0.013f, 0.235f}};
  body.startAngle = kPi / 12;
  body.side = [=](int band, int) {
    return Paint(band == 2 || band == 4 ? stripe : band == 3 ? label : glass, band < 2 || band > 4);
  };
  body.bottom = Paint(Darker(glass, 0.15f));
  body.top = Paint({}, true, true);
  eng::LatheSolidShape neck;
  neck.profile = {{0.013f, 0.235f}, {0.013f, 0.285f}};
  neck.startAngle = body.startAngle;
  neck.side = [=](int, int) { return Paint(glass); };
  neck.bottom = neck.top = Paint({}, true, true);
  eng::LatheSolidShape lip;
  lip.profile = {{0.013f, 0.285f}, {0.0165f, 0.289f}, {0.0165f, 0.300f}};
  lip.startAngle = body.startAngle;
  lip.side = [=](int, int) { return Paint(Lighter(glass, 0.15f)); };
  lip.bottom = Paint({}, true, true);
  lip.top = Paint(Lighter(glass, 0.15f));
  lip.topRings = {{0.010f, Paint(Darker(glass, 0.7f))}};  // the opening
  ModelDef m{name, {}, 12, glass, true};
  m.parts.push_back(MakePart(eng::LatheSolid(body), inside, true));
  m.parts.push_back(MakePart(eng::LatheSolid(neck), inside, true));
  m.parts.push_back(MakePart(eng::LatheSolid(lip), inside, true));
  return m;
}

ModelDef Plate() {
  const Color clay = Hex(0xe07a35);
  eng::LatheSolidShape l;
  l.profile = {{0.085f, 0}, {0.125f, 0.018f}, {0.118f, 0.025f}};
  l.segments = 18;
  l.side = [=](int band, int) { return Paint(band == 0 ? Darker(clay, 0.12f) : Lighter(clay, 0.12f)); };
  l.bottom = Paint(Darker(clay, 0.25f));
  l.top = Paint(Lighter(clay, 0.12f));
  l.topRings = {{0.092f, Paint(Darker(clay, 0.08f))},
                {0.080f, Paint(Lighter(clay, 0.05f))},
                {0.035f, Paint(Darker(clay, 0.15f))}};
  ModelDef m{"plate", {}, 10, clay, false};
  m.parts.push_back(MakePart(eng::LatheSolid(l), Hex(0xf6c08f), false));
  return m;
}

ModelDef Bulb() {
  const Color glass = Hex(0xfff2c2), metal = Hex(0xc3c8cc), groove = Hex(0x858b91);
  const float yc = 0.084f, radius = 0.036f;
  eng::LatheSolidShape g;
  g.profile = {{0.0135f, 0.0466f}};
  for (float deg : {-45.f, -28.f, -10.f, 8.f, 26.f, 44.f, 62.f, 78.f}) {
    float a = glm::radians(deg);
    g.profile.push_back({radius * std::cos(a), yc + radius * std::sin(a)});
  }
  g.profile.push_back({0, yc + radius});
  g.segments = 14;
  g.side = [=](int, int) { return Paint(glass); };
  g.bottom = Paint({}, true, true);
  eng::LatheSolidShape base;
  base.profile = {{0.006f, 0}, {0.0135f, 0.007f}};
  for (float y = 0.0135f; y < 0.046f; y += 0.0065f) base.profile.push_back({0.0135f, y});
  base.profile.push_back({0.0135f, 0.0466f});
  base.segments = 14;
  base.side = [=](int band, int) { return Paint(band == 0 ? Hex(0x4a4a4a) : band % 2 ? metal : groove); };
  base.bottom = Paint(Hex(0x3a3a3a));
  base.top = Paint({}, true, true);
  ModelDef m{"bulb", {}, 10, Hex(0xffd66b), true};
  m.parts.push_back(MakePart(eng::LatheSolid(g), Lighter(glass, 0.5f), true));
  m.parts.push_back(MakePart(eng::LatheSolid(base), Lighter(metal, 0.3f), false));
  const Color hot = Hex(0xffb52e), wire = Hex(0x5e5e5e);
  m.parts.push_back(MakePart(eng::BoxSolid({-0.0125f, 0.083f, -0.0025f}, {0.0125f, 0.088f, 0.0025f}, Paint(hot, false)),
                             Hex(0xffe08a), false));
  for (float x : {-0.011f, 0.0095f})
    m.parts.push_back(MakePart(eng::BoxSolid({x, 0.05f, -0.0008f}, {x + 0.0015f, 0.083f, 0.0008f}, Paint(wire, false)),
                               Hex(0x8a8a8a), false));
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
  eng::Solid s;
  eng::SolidFace bull{{}, red};
  for (int j = 0; j < n; ++j) bull.corners.push_back(ring(0, j));
  s.push_back(bull);
  for (int k = 1; k < 5; ++k)
    for (int j = 0; j < n; ++j) s.push_back({{ring(k - 1, j), ring(k - 1, j + 1), ring(k, j + 1), ring(k, j)}, k % 2 ? white : red});
  const glm::vec3 corners[4] = {{half, cy + half, zf}, {-half, cy + half, zf}, {-half, cy - half, zf}, {half, cy - half, zf}};
  std::vector<glm::vec3> rim(corners, corners + 4);
  for (int j = 0; j < n; ++j) {
    eng::SolidFace p{{ring(4, j), edge(j)}, white};
    float a0 = std::atan2(sn[j], cs[j]), a1 = std::atan2(sn[j + 1], cs[j + 1]);
    if (a0 < 0) a0 += 2 * kPi;
    while (a1 < a0) a1 += 2 * kPi;
    for (int k = 0; k < 8; ++k) {  // corners at 45, 135, 225, 315 degrees, twice round
      float ca = kPi / 4 + kPi / 2 * float(k);
      if (ca > a0 && ca < a1) p.corners.push_back(corners[k % 4]);
    }
    p.corners.push_back(edge(j + 1));
    p.corners.push_back(ring(4, j + 1));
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
    eng::SolidFace p{{}, card};
    for (auto& [t, q] : along) p.corners.push_back(q);
    p.corners.push_back({b.x, b.y, zb});
    p.corners.push_back({a.x, a.y, zb});
    s.push_back(std::move(p));
  }
  eng::SolidFace back{{}, Darker(card, 0.1f)};
  for (auto& c : corners) back.corners.push_back({c.x, c.y, zb});
  s.push_back(std::move(back));
  ModelDef m{"paper_target", {}, 12, white, false};
  m.parts.push_back(MakePart(std::move(s), Hex(0xefe3c8), false));
  return m;
}

constexpr float kMelonA = 0.15f, kMelonB = 0.12f;

ModelDef Watermelon() {
  const Color dark = Hex(0x2f6b2a), light = Hex(0x7cb342);
  eng::LatheSolidShape l;
  const int bands = 10;
  for (int i = 0; i <= bands; ++i) {
    float a = -kPi / 2 + kPi * float(i) / float(bands);
    l.profile.push_back({i == 0 || i == bands ? 0 : kMelonB * std::cos(a), kMelonA * std::sin(a)});
  }
  l.segments = 16;
  l.side = [=](int band, int seg) {
    if (band == 0 || band == bands - 1) return Paint(Mix(dark, light, 0.3f));
    return Paint(seg % 2 ? light : dark);
  };
  eng::Solid s = eng::LatheSolid(l);
  // Lying on its side: the lathe's axis becomes X, resting on y = 0.
  glm::mat4 m(0);
  m[0] = {0, 1, 0, 0};
  m[1] = {1, 0, 0, 0};
  m[2] = {0, 0, 1, 0};
  m[3] = {0, kMelonB, 0, 1};
  eng::TransformSolid(s, m);
  ModelDef d{"watermelon", {}, 14, Hex(0xe5473f), false};
  d.parts.push_back(MakePart(std::move(s), Hex(0xe5473f), false, true));
  return d;
}

// --- Cutting ----------------------------------------------------------------------------------------------

struct Piece {
  int part = 0;
  eng::Solid solid;
  double volume = 0;
  glm::dvec3 centre{0};
};

void Measure(Piece& piece) {
  eng::SolidMass mass = eng::MeasureSolid(piece.solid);
  piece.volume = mass.volume;
  piece.centre = mass.centre;
}

bool Split(const Piece& in, const Part& part, glm::vec3 n, float d, Piece& back, Piece& front) {
  back = {in.part, {}, 0, {}};
  front = {in.part, {}, 0, {}};
  eng::FacePaint cut{part.insideColor, kInside | (part.glass ? kGlass : 0) | (part.flesh ? kFlesh : 0)};
  if (!eng::SplitSolid(in.solid, n, d, cut, back.solid, front.solid)) return false;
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
    for (auto& f : piece.solid)
      for (auto& q : f.corners) lo = glm::min(lo, q), hi = glm::max(hi, q);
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
  glm::vec3 c = eng::MeanPoint(v);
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

Built MakeMesh(const std::string& name, const std::vector<const eng::SolidFace*>& faces, bool twoSubMeshes,
               uint64_t seed) {
  eng::WeldedFaces welded = eng::WeldFaces(faces, kWeld);
  const auto& pts = welded.points;
  std::unordered_map<uint64_t, const eng::SolidFace*> edgeOwner;
  auto edgeKey = [](int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); };
  for (auto& w : welded.faces)
    for (size_t e = 0; e < w.corners.size(); ++e)
      edgeOwner[edgeKey(w.corners[e], w.corners[(e + 1) % w.corners.size()])] = w.face;

  Rng rng(seed);
  std::vector<Tri> opaque, glass;
  for (auto& w : welded.faces) {
    std::vector<Tri>& out = twoSubMeshes && (w.face->tags & kGlass) ? glass : opaque;
    std::vector<glm::vec3> v;
    for (int id : w.corners) v.push_back(pts[id]);
    const size_t k = v.size();
    if (w.face->tags & kFlesh) {
      std::vector<bool> skin(k);
      for (size_t e = 0; e < k; ++e) {
        auto it = edgeOwner.find(edgeKey(w.corners[(e + 1) % k], w.corners[e]));
        skin[e] = it != edgeOwner.end() && !(it->second->tags & kInside);
      }
      EmitFlesh(out, v, skin, w.normal, w.face->color, rng);
      continue;
    }
    eng::ConvexTriangles(v, w.split, [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
      Emit(out, a, b, c, w.normal, w.face->color);
    });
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
  std::vector<const eng::SolidFace*> outer;
  for (auto& part : def.parts)
    for (auto& f : part.solid)
      if (!(f.tags & kInside)) outer.push_back(&f);
  m.mesh = MakeMesh(def.name, outer, def.glass, 0).mesh;
  std::vector<Piece> pieces = Shatter(def);
  // A steady order (bottom to top, then left to right) so chunk numbers do not depend on the cutting order.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    if (std::abs(a.centre.y - b.centre.y) > 1e-6) return a.centre.y < b.centre.y;
    return a.centre.x < b.centre.x;
  });
  double total = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::vector<const eng::SolidFace*> faces;
    for (auto& f : pieces[i].solid) faces.push_back(&f);
    std::string name = TargetChunkName(def.name, int(i));
    Built b = MakeMesh(name, faces, def.glass, Hash(name));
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
