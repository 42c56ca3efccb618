// The asset libraries: built-in shapes and materials, and lazy reads of named files from the assets folder.
#include "engine/render/assets.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/read_file.h"
#include "engine/core/reflection.h"
#include "engine/render/model_file.h"
#include "engine/render/shapes.h"
#include "engine/scene/loader.h"

namespace eng {

namespace {

// Turns asset names into shared meshes, textures, materials and sprites. Each Find looks first
// among the entries held, then among the names that failed before, and only then at the disk; a
// success is added and a failure remembered, so a file is not read again for every lookup.
// Materials and sprites are JSON read through reflected structs, and they fetch their pictures
// from the texture library they hold by reference, which therefore has to outlive them. Adding an
// entry moves the library's version on, which tells components to resolve their names again.
constexpr std::pair<const char*, ShaderKind> kShaders[] = {
    {"lit", ShaderKind::Lit},   {"unlit", ShaderKind::Unlit},          {"transparent", ShaderKind::Transparent},
    {"sky", ShaderKind::Sky},   {"Sprites/Default", ShaderKind::Sprite},
};

// Asset files name nothing else in a scene, so references and templates are refused.
class FileOnlyContext final : public LoadContext {
 public:
  void DeferRef(std::string, std::function<Result<void>(SceneObject*)>) override {}
  void DeferCheck(std::function<Result<void>()>) override {}
  Result<TemplateRef> LoadTemplate(const std::string&) override { return Error{"no templates here"}; }
  World* world() override { return nullptr; }
};

// The text of assets/<folder>/<name><ext>, or nothing when the name is unsafe or the file is missing.
std::optional<std::string> ReadAsset(const std::string& assetsDir, const char* folder, std::string_view name,
                                     const char* ext) {
  // The name is checked before it becomes part of a path, so keep this ahead of the line that
  // joins them. With no assets folder, every read counts as a missing file.
  if (assetsDir.empty() || !SceneLoader::IsSafeAssetName(name)) return std::nullopt;
  std::string path = assetsDir + "/" + folder + "/" + std::string(name) + ext;
  std::error_code ec;
  // With the error code passed in, a file system error reads as "not a file" instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  auto text = ReadWholeFile(path, kSceneFileCap);
  if (!text) return std::nullopt;
  return std::move(*text);
}

// The initial values are what a material gets for keys its file leaves out.
struct MaterialFile {
  std::string shader = "lit";
  Color color;
  std::string texture;
  glm::vec2 tiling{1, 1};
  glm::vec2 offset{0, 0};
  // The strings are the JSON keys, so changing one changes the file format, while renaming a
  // member does not.
  static void Reflect(StructBuilder<MaterialFile>& b) {
    b.Field("shader", &MaterialFile::shader);
    b.Field("color", &MaterialFile::color);
    b.Field("texture", &MaterialFile::texture);
    b.Field("tiling", &MaterialFile::tiling);
    b.Field("offset", &MaterialFile::offset);
  }
};

struct SpriteFile {
  std::string texture;
  Rect rect{0, 0, -1, -1};  // negative: the whole texture
  glm::vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  static void Reflect(StructBuilder<SpriteFile>& b) {
    b.Field("texture", &SpriteFile::texture);
    b.Field("rect", &SpriteFile::rect);
    b.Field("pivot", &SpriteFile::pivot);
    b.Field("pixelsPerUnit", &SpriteFile::pixelsPerUnit);
  }
};

// Fills a default-made S from a JSON object, so absent keys keep their initial values. The label
// names the file in each error; ParseJson receives it too, which is why its error is passed on
// without a second prefix.
template <class S>
Result<S> ParseStruct(const std::string& label, std::string_view json) {
  auto j = ParseJson(label, json);
  if (!j) return Error{j.error()};
  if (!j->is_object()) return Error{label + ": expected an object"};
  S s;
  FileOnlyContext ctx;
  if (auto r = LoadFields(StructFields<S>(), &s, *j, ctx); !r) return Error{label + ": " + r.error()};
  return s;
}

}  // namespace

std::optional<ShaderKind> ShaderByName(std::string_view name) {
  for (auto& [n, kind] : kShaders)
    if (name == n) return kind;
  return std::nullopt;
}

const char* ShaderName(ShaderKind kind) {
  for (auto& [n, k] : kShaders)
    if (k == kind) return n;
  // Every ShaderKind has a row in the table, so this is reached only by a kind added to the enum
  // without one.
  return "lit";
}

bool IsBlended(ShaderKind kind) { return kind == ShaderKind::Transparent || kind == ShaderKind::Sprite; }

// --- Meshes ---

MeshLibrary::MeshLibrary(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {
  // The name is written while the mesh can still be changed; the library holds it as const.
  auto add = [this](const char* name, Mesh m) {
    m.name = name;
    Add(name, std::make_shared<const Mesh>(std::move(m)));
  };
  add("box", BoxMesh());
  add("sphere", SphereMesh());
  add("cylinder", CylinderMesh());
  add("cone", ConeMesh());
  add("plane", PlaneMesh());
  add("quad", QuadMesh());
  add("sphere smooth", SphereMesh(0.5f, 24, 16, false));
  add("cylinder smooth", CylinderMesh(0.5f, 1, 24, false));
}

std::shared_ptr<const Mesh> MeshLibrary::Find(std::string_view name) {
  // Entries already held win, so a models/box.glb is not read while the built-in "box" exists.
  if (auto m = Registered(name)) return m;
  // An unfit name or a missing folder returns before the disk is touched, so it needs no failure
  // mark.
  if (Failed(name) || assetsDir_.empty() || !SceneLoader::IsSafeAssetName(name)) return nullptr;
  std::string path = assetsDir_ + "/models/" + std::string(name) + ".glb";
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    auto model = LoadModel(path);
    if (model) {
      auto mesh = std::make_shared<Mesh>(model->Merged());
      mesh->name = std::string(name);
      Add(std::string(name), mesh);
      return mesh;
    }
    LogWarning("{}", model.error());
  }
  // Reached by a missing file, silently, and by one that did not load, after its warning. The mark
  // does not move the version, so components are not sent looking again. A mesh added later under
  // this name is still found, because held entries are checked first.
  MarkFailed(name);
  return nullptr;
}

// --- Textures ---

std::shared_ptr<const Texture> TextureLibrary::White() {
  // Built on the first call and shared from then on. It belongs to no library, so making it
  // changes no version.
  static const std::shared_ptr<const Texture> white = SolidTexture("white", 1, 1, 0xffffffffu);
  return white;
}

std::shared_ptr<const Texture> TextureLibrary::Find(std::string_view name) {
  if (auto t = Registered(name)) return t;
  if (Failed(name)) return nullptr;
  // The .jpg is tried only when there is no readable .png. A .png that does not decode ends the
  // search, so the .jpg beside it is not used in its place.
  for (const char* ext : {".png", ".jpg"}) {
    auto bytes = ReadAsset(assetsDir_, "textures", name, ext);
    if (!bytes) continue;
    auto t = DecodeTexture(*bytes, std::string(name));
    if (!t) {
      LogWarning("{}", t.error());
      break;
    }
    Add(std::string(name), *t);
    return *t;
  }
  MarkFailed(name);
  return nullptr;
}

// --- Materials ---

MaterialLibrary::MaterialLibrary(std::string assetsDir, TextureLibrary& textures)
    : assetsDir_(std::move(assetsDir)), textures_(textures) {
  auto add = [this](const char* name, ShaderKind shader, Color color) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->shader = shader;
    m->color = color;
    Add(name, m);
  };
  add("Default", ShaderKind::Lit, {});
  add("Unlit", ShaderKind::Unlit, {});
  add("Transparent", ShaderKind::Transparent, {1, 1, 1, 0.5f});
  add("Sky", ShaderKind::Sky, {});
  add("Sprites/Default", ShaderKind::Sprite, {});
}

// Only builds the material; Find is what adds it to the library. The texture lookup inside may add
// to the texture library, and so move the shared stamp, even before the material itself is added.
Result<std::shared_ptr<Material>> MaterialLibrary::Parse(const std::string& name, std::string_view json) {
  auto f = ParseStruct<MaterialFile>("materials/" + name + ".json", json);
  if (!f) return Error{f.error()};
  auto shader = ShaderByName(f->shader);
  if (!shader) return Error{"materials/" + name + ".json: unknown shader \"" + f->shader + "\""};
  auto m = std::make_shared<Material>();
  m->name = name;
  m->shader = *shader;
  m->color = f->color;
  m->tiling = f->tiling;
  m->offset = f->offset;
  // No texture named leaves the pointer null, which means white. A named texture that cannot be
  // found fails the whole material.
  if (!f->texture.empty()) {
    m->mainTexture = textures_.Find(f->texture);
    if (!m->mainTexture) return Error{"materials/" + name + ".json: no texture \"" + f->texture + "\""};
  }
  return m;
}

std::shared_ptr<const Material> MaterialLibrary::Find(std::string_view name) {
  if (auto m = Registered(name)) return m;
  if (Failed(name)) return nullptr;
  if (auto text = ReadAsset(assetsDir_, "materials", name, ".json")) {
    auto m = Parse(std::string(name), *text);
    if (m) {
      Add(std::string(name), *m);
      return *m;
    }
    LogWarning("{}", m.error());
  }
  MarkFailed(name);
  return nullptr;
}

// --- Sprites ---

SpriteLibrary::SpriteLibrary(std::string assetsDir, TextureLibrary& textures)
    : assetsDir_(std::move(assetsDir)), textures_(textures) {}

Result<std::shared_ptr<Sprite>> SpriteLibrary::Parse(const std::string& name, std::string_view json) {
  std::string label = "sprites/" + name + ".json";
  auto f = ParseStruct<SpriteFile>(label, json);
  if (!f) return Error{f.error()};
  // Without a "texture" key the sprite's own name is used, which is how an empty object comes to
  // mean the whole texture of that name.
  auto texture = textures_.Find(f->texture.empty() ? name : f->texture);
  if (!texture) return Error{label + ": no texture \"" + (f->texture.empty() ? name : f->texture) + "\""};
  Rect whole{0, 0, float(texture->width), float(texture->height)};
  // Only a negative width selects the whole texture. A width of zero is kept and refused by the
  // next check.
  Rect r = f->rect.width < 0 ? whole : f->rect;
  // The rect may touch the edges but not cross them: in a texture 128 wide, x 96 with width 32
  // ends at 128 and passes, while x 100 ends at 132 and is refused.
  if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.x + r.width > whole.width ||
      r.y + r.height > whole.height)
    return Error{label + ": the rect is not inside the texture"};
  // Written as "not above" so that a NaN is refused as well as zero and negatives; WorldSize
  // divides by this value.
  if (!(f->pixelsPerUnit > 0)) return Error{label + ": pixelsPerUnit must be above 0"};
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->texture = texture;
  s->rect = r;
  s->pivot = f->pivot;
  s->pixelsPerUnit = f->pixelsPerUnit;
  return s;
}

std::shared_ptr<const Sprite> SpriteLibrary::Find(std::string_view name) {
  if (auto s = Registered(name)) return s;
  if (Failed(name)) return nullptr;
  auto text = ReadAsset(assetsDir_, "sprites", name, ".json");
  // A missing file is parsed as an empty object: for a 64 by 64 texture that gives the full rect,
  // a centred pivot and, at 100 pixels per unit, a sprite 0.64 metres wide.
  auto parsed = Parse(std::string(name), text ? *text : std::string_view("{}"));
  if (parsed) {
    Add(std::string(name), *parsed);
    return *parsed;
  }
  // With no sprite file there is nothing wrong to report here, just a name that matches no
  // texture, so only an existing file gets a warning.
  if (text) LogWarning("{}", parsed.error());
  MarkFailed(name);
  return nullptr;
}

// --- All of them ---

RenderAssets::RenderAssets(const std::string& assetsDir)
    : meshes(assetsDir), textures(assetsDir), materials(assetsDir, textures), sprites(assetsDir, textures) {}

}  // namespace eng
