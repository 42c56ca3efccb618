// Reading .glb models: the file's structure through tinygltf, then every accessor checked against its buffer
// before one byte of it is read, so a damaged or hostile file gives an error, never a crash.
#include "engine/render/model_file.h"

#include <cstring>
#include <exception>
#include <filesystem>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

#include "engine/core/read_file.h"

namespace eng {

namespace {

namespace tg = tinygltf;

// Turns the bytes of a binary glTF file into a Model whose parts hold meshes in the engine's
// space. ParseModel lets tinygltf read the structure; during that load DecodePicture fills a
// picture table, and Convert can run only once the table is complete. Convert picks the root nodes
// and hands them to one Reader, which walks the tree, carries the world matrix down and adds a
// part for each node with a mesh. Vertex and index data are reached through Access, which checks
// ranges before Elements reads them. Failures travel back as error results that begin with the
// model's label.
constexpr int kTriangles = 4;
constexpr int kMaxNodeDepth = 64;

// --- Pictures: decoded by our own decoder, with a size cap, into a table by image index ---

struct Pictures {
  std::string label;
  std::vector<std::shared_ptr<Texture>> textures;
};

// Called by tinygltf during loading, with `user` pointing at ParseModel's Pictures. A false return
// reports failure, and the text in `err` can end up in the error ParseModel gives. The decoded
// pixels go into the table only, so the tinygltf image gets its measurements and no pixel data.
bool DecodePicture(tg::Image* image, int index, std::string* err, std::string*, int, int, const unsigned char* bytes,
                   int size, void* user) {
  auto& pictures = *static_cast<Pictures*>(user);
  if (index < 0 || size < 0) return false;
  // The encoded size is checked before decoding, and kModelPictureSide is passed to the decoder as
  // well, because a small encoded picture can unpack to a very large one.
  if (size_t(size) > kModelPictureCap) {
    *err = pictures.label + ": picture " + std::to_string(index) + " is larger than " +
           std::to_string(kModelPictureCap >> 20) + " MiB";
    return false;
  }
  auto texture = DecodeTexture(std::string_view(reinterpret_cast<const char*>(bytes), size_t(size)),
                               pictures.label + "#" + std::to_string(index), kModelPictureSide);
  if (!texture) {
    *err = pictures.label + ": " + texture.error();
    return false;
  }
  // Grows the table to reach this index. Slots for pictures not decoded yet hold null, so the
  // position in the table matches the image index that textures refer to.
  if (pictures.textures.size() <= size_t(index)) pictures.textures.resize(size_t(index) + 1);
  // The measurements must be read before the texture is moved into the table below.
  image->width = (*texture)->width;
  image->height = (*texture)->height;
  image->component = 4;
  image->bits = 8;
  pictures.textures[size_t(index)] = std::move(*texture);
  return true;
}

// A model is one file: nothing beside it is looked at.
tg::FsCallbacks NoFiles() {
  tg::FsCallbacks fs{};
  fs.FileExists = [](const std::string&, void*) { return false; };
  fs.ExpandFilePath = [](const std::string& path, void*) { return path; };
  // Failing here makes a reference to an outside file an error that names the file.
  fs.ReadWholeFile = [](std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err = "refers to the outside file " + Quoted(path);
    return false;
  };
  fs.WriteWholeFile = [](std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "models are never written";
    return false;
  };
  return fs;
}

// --- Accessors ---

struct Elements {
  const uint8_t* data = nullptr;
  size_t count = 0;
  size_t stride = 0;
  int components = 0;
  int componentType = 0;
  bool normalized = false;

  float Component(size_t i, int c) const {
    const uint8_t* p = data + i * stride;
    switch (componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        // Copied bytewise because the file decides the offsets, so the value may not be aligned
        // for a direct float read.
        float v;
        std::memcpy(&v, p + 4 * c, 4);
        // NaN and infinity become 0 so that they can't spread into positions, normals and bounds.
        return std::isfinite(v) ? v : 0.f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return float(p[c]) / (normalized ? 255.f : 1.f);
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        float v = float(int8_t(p[c]));
        // Signed bytes reach one step further down than up: -128 / 127 is about -1.008, which is
        // clamped to -1. The 16-bit case below does the same for -32768.
        return normalized ? std::max(v / 127.f, -1.f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p + 2 * c, 2);
        return float(v) / (normalized ? 65535.f : 1.f);
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t v;
        std::memcpy(&v, p + 2 * c, 2);
        return normalized ? std::max(float(v) / 32767.f, -1.f) : float(v);
      }
      default: return 0;
    }
  }
  // The default case reads four bytes, so the caller must first make sure the type is an unsigned
  // byte, short or int, as Primitives does.
  uint32_t Index(size_t i) const {
    const uint8_t* p = data + i * stride;
    switch (componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
      }
      default: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
      }
    }
  }
};

// The accessor's elements, after checking that every one of them lies inside its buffer.
Result<Elements> Access(const tg::Model& m, int index, const std::string& what) {
  if (index < 0 || size_t(index) >= m.accessors.size()) return Error{what + ": no accessor " + std::to_string(index)};
  const tg::Accessor& a = m.accessors[size_t(index)];
  // A sparse accessor keeps replacement values outside its buffer view; reading the view alone
  // would give wrong data, so it is refused.
  if (a.sparse.isSparse) return Error{what + ": sparse accessors are not read"};
  if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size())
    return Error{what + ": the accessor has no buffer view"};
  const tg::BufferView& v = m.bufferViews[size_t(a.bufferView)];
  if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) return Error{what + ": the buffer view has no buffer"};
  const auto& buffer = m.buffers[size_t(v.buffer)].data;
  const int componentSize = tg::GetComponentSizeInBytes(uint32_t(a.componentType));
  const int components = tg::GetNumComponentsInType(uint32_t(a.type));
  if (componentSize <= 0 || components <= 0) return Error{what + ": unknown accessor type"};
  const size_t element = size_t(componentSize) * size_t(components);
  // A stride of 0 means the elements are tightly packed. Interleaved data gives a larger one:
  // 12-byte positions in 32-byte vertices have stride 32.
  const size_t stride = v.byteStride ? v.byteStride : element;
  if (stride < element || stride > 255) return Error{what + ": bad byte stride"};
  // With the stride held to 255, this limit also keeps the multiplication in the range check below
  // from overflowing.
  if (a.count > 3 * kModelVertexCap) return Error{what + ": too many elements"};
  // The offset is tested first so that the subtraction can't wrap below zero; a sum of offset and
  // length could overflow instead. The accessor's offset is handled the same way below.
  if (v.byteOffset > buffer.size() || v.byteLength > buffer.size() - v.byteOffset)
    return Error{what + ": the buffer view runs past its buffer"};
  if (a.byteOffset > v.byteLength) return Error{what + ": the accessor starts past its buffer view"};
  // The last element needs only its own bytes, not a whole stride: 3 positions of 12 bytes at
  // stride 32 need 2 * 32 + 12 = 76 bytes. The count test comes first because count - 1 would wrap
  // for an empty accessor.
  if (a.count > 0 && (a.count - 1) * stride + element > v.byteLength - a.byteOffset)
    return Error{what + ": the accessor runs past its buffer view"};
  Elements e;
  e.data = buffer.data() + v.byteOffset + a.byteOffset;
  e.count = a.count;
  e.stride = stride;
  e.components = components;
  e.componentType = a.componentType;
  e.normalized = a.normalized;
  return e;
}

// Plain integers are refused because they carry no 0..1 or -1..1 scale, and normalized unsigned
// ints because Component has no case for them.
bool IsFloatOrNormalized(const Elements& e) {
  return e.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
         (e.normalized && e.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
}

// --- Materials ---

std::shared_ptr<const Material> MakeMaterial(const tg::Model& m, int index, const Pictures& pictures,
                                             const std::string& label) {
  auto material = std::make_shared<Material>();
  // A primitive without a material arrives here with a negative index and gets a Material with its
  // default settings.
  if (index < 0 || size_t(index) >= m.materials.size()) {
    material->name = label + "#default";
    return material;
  }
  const tg::Material& source = m.materials[size_t(index)];
  material->name = source.name.empty() ? label + "#" + std::to_string(index) : source.name;
  const auto& f = source.pbrMetallicRoughness.baseColorFactor;
  if (f.size() == 4)
    material->color = {float(std::clamp(f[0], 0.0, 1.0)), float(std::clamp(f[1], 0.0, 1.0)),
                       float(std::clamp(f[2], 0.0, 1.0)), float(std::clamp(f[3], 0.0, 1.0))};
  // The other alpha modes, including the cut-out one, keep the default shader.
  if (source.alphaMode == "BLEND") material->shader = ShaderKind::Transparent;
  // The link has two steps: the material names a texture, and the texture names an image, whose
  // index is the slot in the picture table. A broken step leaves the material untextured and is
  // not an error.
  int texture = source.pbrMetallicRoughness.baseColorTexture.index;
  if (texture >= 0 && size_t(texture) < m.textures.size()) {
    int image = m.textures[size_t(texture)].source;
    if (image >= 0 && size_t(image) < pictures.textures.size())
      material->mainTexture = pictures.textures[size_t(image)];
  }
  return material;
}

// --- Nodes ---

glm::mat4 NodeMatrix(const tg::Node& n) {
  // A full matrix takes precedence, and the separate translation, rotation and scale are then
  // ignored.
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[size_t(i)]);  // column-major, as GLM
    return m;
  }
  glm::mat4 m(1);
  // GLM multiplies on the right, so the result is translation * rotation * scale and a point is
  // scaled first, then rotated, then moved.
  if (n.translation.size() == 3) m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  if (n.rotation.size() == 4) {
    // glTF stores x, y, z, w while this constructor takes w first: the file's [0, 0, 0, 1] becomes
    // quat(1, 0, 0, 0), no rotation. A zero quaternion is skipped because it can't be normalized.
    glm::quat q(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]));
    if (glm::dot(q, q) > 0) m *= glm::mat4_cast(glm::normalize(q));
  }
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

nlohmann::json Extras(const std::string& text) {
  if (text.empty()) return nullptr;
  // Exceptions are switched off, so text that doesn't parse comes back as discarded and is turned
  // into null like missing extras.
  auto j = nlohmann::json::parse(text, nullptr, false);
  return j.is_discarded() ? nlohmann::json(nullptr) : j;
}

// Holds the state of one conversion: visited nodes, the vertex total and the materials made so
// far. The same Reader must serve all roots, or the node check and the vertex cap would start
// afresh for each. It keeps references to the model and pictures, which must outlive it.
class Reader {
 public:
  Reader(const tg::Model& m, const Pictures& pictures, std::string label)
      : m_(m), pictures_(pictures), label_(std::move(label)), materials_(m.materials.size() + 1) {}

  // Walks depth first, so a node's part comes before those of its descendants. A node without a
  // mesh adds no part but still passes its transform on.
  Result<void> Node(int index, const glm::mat4& parent, int depth, std::vector<ModelPart>& parts) {
    if (index < 0 || size_t(index) >= m_.nodes.size()) return Error{label_ + ": no node " + std::to_string(index)};
    if (depth > kMaxNodeDepth) return Error{label_ + ": nodes nest too deep"};
    if (visited_.empty()) visited_.assign(m_.nodes.size(), false);
    // Stops cycles, and also a node shared by two parents or listed twice as a root, which would
    // otherwise duplicate its whole subtree.
    if (visited_[size_t(index)]) return Error{label_ + ": node " + std::to_string(index) + " is reached twice"};
    visited_[size_t(index)] = true;
    const tg::Node& n = m_.nodes[size_t(index)];
    const glm::mat4 world = parent * NodeMatrix(n);
    if (n.mesh >= 0) {
      if (size_t(n.mesh) >= m_.meshes.size()) return Error{label_ + ": node " + Quoted(n.name) + " has no mesh"};
      ModelPart part;
      part.name = n.name.empty() ? "node " + std::to_string(index) : n.name;
      part.extras = Extras(n.extras_json_string);
      if (auto r = Primitives(m_.meshes[size_t(n.mesh)], world, part); !r) return r;
      parts.push_back(std::move(part));
    }
    for (int child : n.children)
      if (auto r = Node(child, world, depth + 1, parts); !r) return r;
    return {};
  }

 private:
  // Adds one sub-mesh and one material per primitive, in the same order, so sub-mesh i is drawn
  // with materials[i]. The node's transform is baked into the vertices.
  Result<void> Primitives(const tg::Mesh& mesh, const glm::mat4& world, ModelPart& part) {
    // glTF is right-handed with +Z forward; mirroring Z gives the engine's space and turns every winding.
    const glm::mat4 toEngine = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * world;
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
    // the direction (1, 1, 0) into (0.5, 1, 0) before it is normalized again.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toEngine)));
    // An unmirrored node has a negative determinant here because of the Z flip, so its triangles
    // are turned. A node that mirrors too flips twice, giving a positive determinant, and its
    // corner order stays.
    const bool turn = glm::determinant(glm::mat3(toEngine)) < 0;
    const std::string what = label_ + ": part " + Quoted(part.name);
    Mesh& out = part.mesh;
    out.name = part.name;
    for (const tg::Primitive& p : mesh.primitives) {
      if (p.mode != kTriangles && p.mode != -1) return Error{what + ": only triangles are read"};
      auto pos = p.attributes.find("POSITION");
      if (pos == p.attributes.end()) return Error{what + ": a primitive has no positions"};
      auto positions = Access(m_, pos->second, what + " positions");
      if (!positions) return Error{positions.error()};
      if (positions->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || positions->components != 3)
        return Error{what + ": positions must be three floats"};
      std::optional<Elements> normals, uvs, colors;
      // A missing attribute leaves `into` empty and is no error; one that is present but malformed
      // is. The equal count lets `vertex` use one index for all the attributes.
      auto optional = [&](const char* name, std::optional<Elements>& into, int minComponents,
                          int maxComponents) -> Result<void> {
        auto it = p.attributes.find(name);
        if (it == p.attributes.end()) return {};
        auto e = Access(m_, it->second, what + " " + name);
        if (!e) return Error{e.error()};
        if (e->count != positions->count) return Error{what + ": " + name + " and positions differ in count"};
        if (!IsFloatOrNormalized(*e) || e->components < minComponents || e->components > maxComponents)
          return Error{what + ": " + name + " has an unsupported type"};
        into = *e;
        return {};
      };
      if (auto r = optional("NORMAL", normals, 3, 3); !r) return r;
      if (auto r = optional("TEXCOORD_0", uvs, 2, 2); !r) return r;
      if (auto r = optional("COLOR_0", colors, 3, 4); !r) return r;

      std::vector<uint32_t> corners;
      if (p.indices >= 0) {
        auto indices = Access(m_, p.indices, what + " indices");
        if (!indices) return Error{indices.error()};
        if (indices->components != 1 || (indices->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                         indices->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                         indices->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
          return Error{what + ": indices must be unsigned integers"};
        corners.reserve(indices->count);
        for (size_t i = 0; i < indices->count; ++i) {
          uint32_t v = indices->Index(i);
          // This check is what allows the corners to be used below as element numbers without
          // further tests.
          if (v >= positions->count) return Error{what + ": an index is past the last vertex"};
          corners.push_back(v);
        }
      } else {
        for (size_t i = 0; i < positions->count; ++i) corners.push_back(uint32_t(i));
      }
      if (corners.size() % 3) return Error{what + ": the corner count is not a multiple of three"};
      // Without normals every triangle is flat, so it takes vertices of its own.
      const bool ownVertices = !normals;
      const size_t added = ownVertices ? corners.size() : positions->count;
      // The total runs over the whole model, and it is checked before this primitive's vertices
      // are written, so many small parts can't slip past the cap together.
      vertices_ += added;
      if (vertices_ > kModelVertexCap)
        return Error{label_ + ": more than " + std::to_string(kModelVertexCap) + " vertices"};

      // Earlier primitives of this mesh already filled the arrays, and the file's indices count
      // from 0 for each primitive, so shared vertices are shifted by this amount.
      const uint32_t base = uint32_t(out.positions.size());
      // Appends one entry to each vertex array so that they stay parallel, with defaults for
      // missing uvs and colours. The exception is the normal: when the file has none, the flat
      // branch below must push it.
      auto vertex = [&](size_t i) {
        glm::vec3 q{positions->Component(i, 0), positions->Component(i, 1), positions->Component(i, 2)};
        out.positions.push_back(glm::vec3(toEngine * glm::vec4(q, 1)));
        if (normals) {
          glm::vec3 n{normals->Component(i, 0), normals->Component(i, 1), normals->Component(i, 2)};
          n = normalMatrix * n;
          float len = glm::length(n);
          out.normals.push_back(len > 1e-12f ? n / len : glm::vec3(0, 1, 0));
        }
        out.uvs.push_back(uvs ? glm::vec2(uvs->Component(i, 0), uvs->Component(i, 1)) : glm::vec2(0));
        Color c;
        if (colors) {
          c = {colors->Component(i, 0), colors->Component(i, 1), colors->Component(i, 2),
               colors->components == 4 ? colors->Component(i, 3) : 1.f};
        }
        out.colors.push_back(c);
      };
      // Taken before the indices are added, so that firstIndex marks where this primitive's run
      // begins.
      SubMesh sub{uint32_t(out.indices.size()), uint32_t(corners.size())};
      if (ownVertices) {
        for (size_t t = 0; t < corners.size(); t += 3) {
          uint32_t first = uint32_t(out.positions.size());
          for (int k = 0; k < 3; ++k) vertex(corners[t + size_t(k)]);
          glm::vec3 a = out.positions[first], b = out.positions[first + 1], c = out.positions[first + 2];
          // For corners (0,0,0), (1,0,0), (0,1,0) under a plain Z flip the cross product is (0, 0,
          // 1), yet the face that looked along +Z now looks along -Z. Negating the product gives
          // the right normal, and swapping the last two corners below makes the winding agree with
          // it.
          glm::vec3 n = glm::cross(b - a, c - a) * (turn ? -1.f : 1.f);
          // The length is twice the triangle's area, so tiny but valid triangles give very small
          // values; hence a far lower limit than for the file's normals. Degenerate triangles
          // point up.
          float len = glm::length(n);
          for (int k = 0; k < 3; ++k) out.normals.push_back(len > 1e-20f ? n / len : glm::vec3(0, 1, 0));
          out.indices.insert(out.indices.end(), {first, turn ? first + 2 : first + 1, turn ? first + 1 : first + 2});
        }
      } else {
        for (size_t i = 0; i < positions->count; ++i) vertex(i);
        for (size_t t = 0; t < corners.size(); t += 3) {
          uint32_t a = base + corners[t], b = base + corners[t + 1], c = base + corners[t + 2];
          out.indices.insert(out.indices.end(), {a, turn ? c : b, turn ? b : c});
        }
      }
      out.subMeshes.push_back(sub);
      part.materials.push_back(MaterialAt(p.material));
    }
    out.RecalculateBounds();
    return {};
  }

  // Makes each material on first use and then shares it between parts. Indices outside the list go
  // to the extra last slot: with 3 materials, -1 and 7 both give slot 3.
  std::shared_ptr<const Material> MaterialAt(int index) {
    size_t slot = index >= 0 && size_t(index) < m_.materials.size() ? size_t(index) : m_.materials.size();
    if (!materials_[slot]) materials_[slot] = MakeMaterial(m_, index, pictures_, label_);
    return materials_[slot];
  }

  const tg::Model& m_;
  const Pictures& pictures_;
  std::string label_;
  std::vector<std::shared_ptr<const Material>> materials_;  // by index; the last is the default
  std::vector<bool> visited_;
  size_t vertices_ = 0;
};

Result<Model> Convert(const tg::Model& m, const Pictures& pictures, const std::string& label) {
  Model model;
  model.name = label;
  std::vector<int> roots;
  // Without a default scene the first one is used.
  int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
  if (sceneIndex < int(m.scenes.size())) {
    roots = m.scenes[size_t(sceneIndex)].nodes;
    model.extras = Extras(m.scenes[size_t(sceneIndex)].extras_json_string);
  } else {
    // No scene: every node that is nobody's child.
    std::vector<bool> child(m.nodes.size(), false);
    for (auto& n : m.nodes)
      for (int c : n.children)
        if (c >= 0 && size_t(c) < child.size()) child[size_t(c)] = true;
    // If the nodes form nothing but cycles there are no roots, and the conversion ends with the
    // "no meshes" error below.
    for (size_t i = 0; i < m.nodes.size(); ++i)
      if (!child[i]) roots.push_back(int(i));
  }
  Reader reader(m, pictures, label);
  for (int root : roots)
    if (auto r = reader.Node(root, glm::mat4(1), 0, model.parts); !r) return Error{r.error()};
  if (model.parts.empty()) return Error{label + ": no meshes"};
  return model;
}

}  // namespace

Result<Model> ParseModel(std::string_view bytes, const std::string& label) {
  if (bytes.size() > kModelFileCap)
    return Error{label + ": larger than " + std::to_string(kModelFileCap >> 20) + " MiB"};
  // A binary glTF file starts with a 12-byte header whose first four bytes are this mark.
  if (bytes.size() < 12 || bytes.substr(0, 4) != "glTF") return Error{label + ": not a binary glTF file"};
  tg::TinyGLTF loader;
  Pictures pictures{label, {}};
  loader.SetImageLoader(DecodePicture, &pictures);
  loader.SetFsCallbacks(NoFiles());
  // Needed for Extras: without it tinygltf leaves extras_json_string empty.
  loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
  tg::Model m;
  std::string err, warn;
  bool ok = false;
  try {
    ok = loader.LoadBinaryFromMemory(&m, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()));
  } catch (const std::exception& e) {
    // `ok` is still false after an exception, so this case joins the ordinary failure path below.
    err = e.what();
  }
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    return Error{label + ": " + (err.empty() ? std::string("unreadable") : err)};
  }
  // The tinygltf model is destroyed on return, so the result holds copies of the geometry; the
  // textures live on through shared pointers in the materials.
  return Convert(m, pictures, label);
}

// The full path serves as the label so that errors name the file; only afterwards does the model
// take the short name, "tree" for "models/tree.glb".
Result<Model> LoadModel(const std::string& path) {
  auto bytes = ReadWholeFile(path, kModelFileCap);
  if (!bytes) return Error{bytes.error()};
  auto model = ParseModel(*bytes, path);
  if (model) model->name = std::filesystem::path(path).stem().string();
  return model;
}

// Names need not be unique, and the first match in part order wins. The pointer leads into
// `parts`, so it is valid only while that vector is unchanged.
const ModelPart* Model::FindPart(std::string_view partName) const {
  for (auto& p : parts)
    if (p.name == partName) return &p;
  return nullptr;
}

// Joins all parts into one mesh, with the triangles of transparent materials after the others.
// Material colours are multiplied into the vertex colours because the result carries no materials;
// textures are not carried over. It reads normals, uvs and colours for each vertex, so the parts
// need those arrays filled, as Primitives leaves them.
Mesh Model::Merged() const {
  constexpr uint32_t kUnset = ~uint32_t{0};
  Mesh opaque, blended;
  opaque.name = name;
  std::vector<uint32_t> copied;  // a part's vertex -> its copy in the merged mesh, per sub-mesh
  for (const ModelPart& part : parts) {
    const Mesh& m = part.mesh;
    for (size_t s = 0; s < m.SubMeshCount(); ++s) {
      const Material* material = s < part.materials.size() ? part.materials[s].get() : nullptr;
      Mesh& into = material && material->transparent() ? blended : opaque;
      SubMesh sub = m.SubMeshAt(s);
      // Corners the file shares stay shared, so the vertex work stays what the file asks for.
      copied.assign(m.positions.size(), kUnset);
      for (uint32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; ++i) {
        uint32_t v = m.indices[i];
        // The table is reset for each sub-mesh because the tint depends on the material: a vertex
        // used by two sub-meshes is copied once for each.
        if (copied[v] == kUnset) {
          copied[v] = uint32_t(into.positions.size());
          into.positions.push_back(m.positions[v]);
          into.normals.push_back(m.normals[v]);
          into.uvs.push_back(m.uvs[v]);
          Color c = m.colors[v], k = material ? material->color : Color{};
          into.colors.push_back({c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a});
        }
        into.indices.push_back(copied[v]);
      }
    }
  }
  if (!blended.indices.empty()) {
    // Taken before Append adds the blended indices. With 300 opaque and 60 blended indices the
    // sub-meshes become {0, 300} and {300, 60}. The blended run is the second one even if the
    // first is empty; without blended triangles the list stays empty, which means one sub-mesh.
    uint32_t opaqueCount = uint32_t(opaque.indices.size());
    opaque.Append(blended);
    opaque.subMeshes = {{0, opaqueCount}, {opaqueCount, uint32_t(opaque.indices.size()) - opaqueCount}};
  }
  opaque.RecalculateBounds();
  return opaque;
}

}  // namespace eng
