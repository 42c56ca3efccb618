// Each model is read from its .glb file as a few convex solids of coloured triangles (eng::Solid); shattering cuts
// the biggest piece with a seeded plane until the model has its chunk count, so every chunk is convex and the
// chunks fill the model exactly.
#include "game/targets/target_models.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/model_file.h"
#include "engine/render/solid.h"

namespace game {
namespace {

using eng::Color;
constexpr float kWeld = 2e-6f;  // metres: points this close are one vertex

Color Hex(uint32_t rgb) {
  return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f, float(rgb & 255) / 255.f, 1};
}
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Lighter(Color c, float t = 0.45f) { return Mix(c, Color{1, 1, 1, c.a}, t); }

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

struct Part {
  eng::Solid solid;
  Color insideColor;
  bool glass = false;
  bool flesh = false;
};

// --- The models, from their files ------------------------------------------------------------------------

struct ModelDef {
  std::string name;
  std::vector<Part> parts;
  int chunks = 12;
  Color burst;
  bool glass = false;
};

constexpr int kMinChunks = 2, kMaxChunks = 32;
constexpr float kMinFaceArea = 1e-12f;  // square metres: triangles below this add nothing to a solid
constexpr double kMinPartVolume = 1e-10;  // cubic metres; a bulb's wire holds about 1e-7

std::optional<Color> ParseHex(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  uint32_t rgb = 0;
  for (size_t i = 1; i < 7; ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    rgb = rgb * 16 + uint32_t(digit);
  }
  return Hex(rgb);
}

// A colour among a node's or the scene's extra values, when it is there and reads as one.
std::optional<Color> Extra(const nlohmann::json& extras, const char* key) {
  return extras.is_object() && extras.contains(key) ? ParseHex(extras[key]) : std::nullopt;
}

bool Flag(const nlohmann::json& extras, const char* key) {
  return extras.is_object() && extras.contains(key) && extras[key].is_boolean() && extras[key].get<bool>();
}

// A polygon's corners still turn one way about `normal` (points along a straight run are allowed).
bool IsConvex(const std::vector<glm::vec3>& loop, glm::vec3 normal) {
  const size_t k = loop.size();
  for (size_t i = 0; i < k; ++i) {
    glm::vec3 a = loop[i], b = loop[(i + 1) % k], c = loop[(i + 2) % k];
    if (glm::dot(glm::cross(b - a, c - b), normal) < -1e-12f) return false;
  }
  return true;
}

// Joins two faces of one plane and paint across an edge they share (a -> b in one, b -> a in the other), when
// the joined polygon stays convex.
bool Join(eng::SolidFace& into, const eng::SolidFace& other, glm::vec3 normal) {
  const size_t n = into.corners.size(), m = other.corners.size();
  for (size_t i = 0; i < n; ++i) {
    glm::vec3 a = into.corners[i], b = into.corners[(i + 1) % n];
    for (size_t j = 0; j < m; ++j) {
      if (other.corners[j] != b || other.corners[(j + 1) % m] != a) continue;
      std::vector<glm::vec3> loop(into.corners.begin(), into.corners.begin() + std::ptrdiff_t(i + 1));
      for (size_t k = 2; k < m; ++k) loop.push_back(other.corners[(j + k) % m]);
      loop.insert(loop.end(), into.corners.begin() + std::ptrdiff_t(i + 1), into.corners.end());
      for (size_t p = 0; p < loop.size(); ++p)
        for (size_t q = p + 1; q < loop.size(); ++q)
          if (loop[p] == loop[q]) return false;  // the faces touch along more than one edge
      if (!IsConvex(loop, normal)) return false;
      into.corners = std::move(loop);
      return true;
    }
  }
  return false;
}

// The file holds triangles; the faces they were cut from come back when neighbours of one plane and paint are
// joined again, so the chunks are cut from the same polygons as the artist's faces.
eng::Solid JoinCoplanar(eng::Solid triangles) {
  std::vector<glm::vec3> normals;
  for (auto& f : triangles) normals.push_back(glm::normalize(eng::FaceNormal(f.corners)));
  std::vector<bool> gone(triangles.size(), false);
  for (size_t i = 0; i < triangles.size(); ++i) {
    if (gone[i]) continue;
    for (bool joined = true; joined;) {
      joined = false;
      for (size_t j = i + 1; j < triangles.size(); ++j) {
        if (gone[j] || triangles[j].color != triangles[i].color || triangles[j].tags != triangles[i].tags) continue;
        if (glm::dot(normals[i], normals[j]) < 1 - 1e-6f) continue;
        if (std::abs(glm::dot(normals[i], triangles[j].corners[0] - triangles[i].corners[0])) > 1e-6f) continue;
        if (Join(triangles[i], triangles[j], normals[i])) gone[j] = true, joined = true;
      }
    }
  }
  eng::Solid out;
  for (size_t i = 0; i < triangles.size(); ++i)
    if (!gone[i]) out.push_back(std::move(triangles[i]));
  return out;
}

// One node of the file: its triangles become the faces of a convex solid; the material names say which faces
// are glass and which are hidden inside until the model breaks.
eng::Result<Part> PartFromFile(const eng::ModelPart& source, const std::string& label) {
  const bool glass = Flag(source.extras, "glass"), flesh = Flag(source.extras, "flesh");
  const eng::Mesh& mesh = source.mesh;
  eng::Solid solid;
  std::optional<Color> inside = Extra(source.extras, "insideColor");
  for (size_t s = 0; s < mesh.SubMeshCount(); ++s) {
    const eng::Material* material = s < source.materials.size() ? source.materials[s].get() : nullptr;
    const std::string kind = material ? material->name : std::string();
    const Color tint = material ? material->color : Color{};
    eng::SubMesh sub = mesh.SubMeshAt(s);
    for (uint32_t i = sub.firstIndex; i + 2 < sub.firstIndex + sub.indexCount; i += 3) {
      eng::SolidFace f;
      for (int k = 0; k < 3; ++k) f.corners.push_back(mesh.positions[mesh.indices[i + uint32_t(k)]]);
      glm::vec3 twiceArea = glm::cross(f.corners[1] - f.corners[0], f.corners[2] - f.corners[0]);
      if (glm::length(twiceArea) < 2 * kMinFaceArea) continue;
      Color c = mesh.colors[mesh.indices[i]];
      f.color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, 1};
      if (kind == "inside") {
        f.tags = kInside | (glass ? kGlass : 0) | (flesh ? kFlesh : 0);
      } else {
        f.tags = kind == "glass" ? kGlass : 0;
        if (!inside) inside = Lighter(f.color);
      }
      solid.push_back(std::move(f));
    }
  }
  if (solid.size() < 4) return eng::Error{label + ": part " + eng::Quoted(source.name) + " is not a solid"};
  eng::OrientOutwards(solid);
  solid = JoinCoplanar(std::move(solid));
  if (!(eng::MeasureSolid(solid).volume > kMinPartVolume))
    return eng::Error{label + ": part " + eng::Quoted(source.name) + " encloses no volume"};
  Color in = inside.value_or(Color{});
  for (auto& f : solid)
    if (f.tags & kInside) f.color = in;
  return Part{std::move(solid), in, glass, flesh};
}

eng::Result<ModelDef> DefFromFile(const eng::Model& model, const std::string& name) {
  ModelDef def;
  def.name = name;
  for (auto& source : model.parts) {
    auto part = PartFromFile(source, model.name);
    if (!part) return eng::Error{part.error()};
    for (auto& f : part->solid) def.glass |= (f.tags & kGlass) != 0;
    def.parts.push_back(std::move(*part));
  }
  const nlohmann::json& extras = model.extras;
  if (extras.is_object() && extras.contains("chunks")) {
    if (!extras["chunks"].is_number_integer()) return eng::Error{model.name + ": \"chunks\" is not a whole number"};
    def.chunks = std::clamp(extras["chunks"].get<int>(), kMinChunks, kMaxChunks);
  }
  std::optional<Color> burst = Extra(extras, "burstColor");
  def.burst = burst.value_or(def.parts.front().solid.front().color);
  return def;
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

eng::Result<TargetModel> LoadTargetModel(const std::string& path, const std::string& name) {
  auto model = eng::LoadModel(path);
  if (!model) return eng::Error{model.error()};
  model->name = path;  // errors name the file
  auto def = DefFromFile(*model, name);
  if (!def) return eng::Error{def.error()};
  return Build(*def);
}

std::vector<TargetModel> BuildTargetModels(const std::string& assetsDir) {
  std::vector<TargetModel> models;
  for (const char* name : kTargetModelNames) {
    auto m = LoadTargetModel(assetsDir + "/models/" + name + ".glb", name);
    if (m)
      models.push_back(std::move(*m));
    else
      eng::LogError("target model {}: {}", name, m.error());
  }
  return models;
}

const std::vector<TargetModel>& TargetModels(const std::string& assetsDir) {
  // Kept per folder for the whole run: chunk hulls are handed out by address.
  static std::map<std::string, std::vector<TargetModel>> loaded;
  auto it = loaded.find(assetsDir);
  if (it == loaded.end()) it = loaded.emplace(assetsDir, BuildTargetModels(assetsDir)).first;
  return it->second;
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

void RegisterTargetModels(eng::RenderAssets& assets, const std::string& assetsDir) {
  for (auto& m : TargetModels(assetsDir)) {
    assets.meshes.Add(m.name, m.mesh);
    for (size_t i = 0; i < m.chunks.size(); ++i) assets.meshes.Add(TargetChunkName(m.name, int(i)), m.chunks[i].mesh);
  }
}

}  // namespace game
