// Scene and template files: parse, build detached objects, then resolve references and check bindings.
#include "engine/scene/loader.h"


#include "engine/core/log.h"
#include "engine/core/read_file.h"

namespace eng {

namespace {

// Turns JSON text into detached object trees and manages the templates those trees refer to.
// SceneLoader parses a file and hands it to a FileContext, whose BuildObject recurses through the
// objects while their codecs call back into the context to postpone references and checks. Finish
// settles both once the whole file's objects exist, so nothing may use a tree before it succeeds.
// Scenes only name their templates: the text waits in waiting_ until LoadTemplate or the
// template's own build function has it built. The first fault ends a load, and the partial tree is
// destroyed with the locals that own it.
struct DeferredRef {
  std::string path;
  std::function<Result<void>(SceneObject*)> assign;
  std::string where;
};

// The state of one file's load, made afresh for each build. Codecs reach it as a LoadContext, and
// where_ tells them apart in messages: BuildObject moves it along as it goes from object to field.
class FileContext final : public LoadContext {
 public:
  // A scene file names its templates without building them; a template builds the ones it names with itself.
  FileContext(SceneLoader& loader, World& world, std::string file, bool scene)
      : loader_(loader), world_(world), file_(std::move(file)), scene_(scene) {}

  // Stores a copy of where_, because by the time Finish reports a failed reference the label has
  // moved on to later objects.
  void DeferRef(std::string path, std::function<Result<void>(SceneObject*)> assign) override {
    refs_.push_back({std::move(path), std::move(assign), where_});
  }
  void DeferCheck(std::function<Result<void>()> check) override { checks_.emplace_back(where_, std::move(check)); }
  Result<TemplateRef> LoadTemplate(const std::string& name) override {
    return scene_ ? loader_.NameTemplate(name) : loader_.LoadTemplate(name);
  }
  World* world() override { return &world_; }

  Error Fail(const std::string& where, const std::string& problem) const {
    return Error{where.empty() ? file_ + ": " + problem : file_ + ": " + where + ": " + problem};
  }

  // `depth` counts the levels above; the cap keeps every tree walk of the world off a stack overflow.
  Result<std::unique_ptr<SceneObject>> BuildObject(const Json& j, const std::string& parentPath, int depth = 0) {
    // The value has no usable name yet, so the message points at its parent, or only at the file
    // for a root.
    if (!j.is_object()) return Fail(parentPath.empty() ? "" : "object " + Quoted(parentPath), "an object is a JSON object");
    std::string name = "Object";
    if (j.contains("name")) {
      if (!j["name"].is_string()) return Fail("", "an object's \"name\" is a string");
      name = j["name"].get<std::string>();
    }
    // This path serves messages only. References are matched against the built objects by
    // FindByPath, so shortening it changes no lookup.
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    // Only a path's head is ever quoted; all of it would cost each level every name above it.
    if (path.size() > kMaxQuoted) path.resize(kMaxQuoted + 1);
    std::string where = "object " + Quoted(path);
    where_ = where;
    auto o = world_.NewDetached(name);
    Transform& t = o->transform();
    for (auto& [key, value] : j.items()) {
      Result<void> r;
      // These three are handled outside the loop, so components and children are added after the
      // object's own settings wherever their keys stand in the file.
      if (key == "name" || key == "components" || key == "children") continue;
      if (key == "tag") {
        std::string tag;
        r = Codec<std::string>::Load(value, tag, *this);
        o->SetTag(tag);
      } else if (key == "layer") {
        int layer = 0;
        r = Codec<int>::Load(value, layer, *this);
        // Range is checked only after the codec succeeds, so its own error is kept. 31 is
        // accepted; 32 fails the file and SetLayer isn't called.
        if (r && (layer < 0 || layer > 31)) r = Error{"a layer is 0..31"};
        if (r) o->SetLayer(layer);
      } else if (key == "active") {
        bool active = true;
        r = Codec<bool>::Load(value, active, *this);
        o->SetActive(active);
      } else if (key == "position") {
        glm::vec3 p;
        r = Codec<glm::vec3>::Load(value, p, *this);
        t.SetLocalPosition(p);
      } else if (key == "rotation") {
        glm::quat q;
        r = Codec<glm::quat>::Load(value, q, *this);
        t.SetLocalRotation(q);
      } else if (key == "scale") {
        glm::vec3 s(1);
        r = Codec<glm::vec3>::Load(value, s, *this);
        t.SetLocalScale(s);
      } else {
        // A misspelt key fails the load instead of being dropped silently.
        r = Error{"unknown key"};
      }
      if (!r) return Fail(where, Quoted(key) + ": " + r.error());
    }
    if (j.contains("components")) {
      const Json& list = j["components"];
      if (!list.is_array()) return Fail(where, "\"components\" is a list");
      for (const Json& cj : list) {
        where_ = where;
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
          return Fail(where, "a component is an object with a \"type\"");
        std::string type = cj["type"].get<std::string>();
        const ClassInfo* info = Types::Find(type);
        // A class that is registered but has no create function can't be made from a file, and is
        // reported like an unknown one.
        if (!info || !info->create) return Fail(where, "unknown component " + Quoted(type));
        auto c = info->create();
        // Ownership passes to the object on the next line; the raw pointer is kept to fill in the
        // fields of the component once attached.
        Component* raw = c.get();
        o->AddComponent(std::move(c));
        std::string cwhere = where + ": component " + Quoted(type);
        for (auto& [key, value] : cj.items()) {
          if (key == "type") continue;
          where_ = cwhere + ": field " + Quoted(key);
          // Behaviours accept "enabled" without listing it, and it goes through SetEnabled. A
          // class with its own "enabled" field takes the ordinary path below, as does a component
          // that isn't a behaviour, where the key is an error unless listed. The isBehaviour test
          // is also what makes the static_cast valid.
          if (key == "enabled" && info->isBehaviour && !info->FindField("enabled")) {
            bool enabled = true;
            if (auto r = Codec<bool>::Load(value, enabled, *this); !r) return Fail(where_, r.error());
            static_cast<Behaviour*>(raw)->SetEnabled(enabled);
            continue;
          }
          const FieldInfo* f = info->FindField(key);
          if (!f) return Fail(where_, "unknown field");
          // Loading a field may call DeferRef or DeferCheck, so success here doesn't yet mean that
          // its references exist.
          if (auto r = f->Load(raw, value, *this); !r) return Fail(where_, r.error());
        }
      }
    }
    if (j.contains("children")) {
      const Json& list = j["children"];
      if (!list.is_array()) return Fail(where, "\"children\" is a list");
      // A root has depth 0 and is level 1, so an object at depth 255 is level 256, the last one
      // allowed: 255 + 1 >= 256 refuses its children. An empty list there still passes.
      if (!list.empty() && depth + 1 >= SceneLoader::kMaxDepth)
        return Fail(where, fmt::format("children nested deeper than {} levels", SceneLoader::kMaxDepth));
      for (const Json& cj : list) {
        auto child = BuildObject(cj, path, depth + 1);
        // The child's error already carries the file and the object, so it goes up unchanged
        // through every level.
        if (!child) return Error{child.error()};
        o->AddChild(std::move(*child));
      }
    }
    return o;
  }

  // Resolves the file's references against its own roots, then runs the checks.
  Result<void> Finish(const ObjectList& roots) {
    // All references are assigned before the first check runs, so a check can rely on the
    // references of the whole file.
    for (auto& ref : refs_) {
      SceneObject* target = FindByPath(roots, ref.path);
      if (!target) return Fail(ref.where, "no object " + Quoted(ref.path));
      if (auto r = ref.assign(target); !r) return Fail(ref.where, r.error());
    }
    for (auto& [where, check] : checks_)
      if (auto r = check(); !r) return Fail(where, r.error());
    return {};
  }

 private:
  SceneLoader& loader_;
  World& world_;
  std::string file_;
  bool scene_;
  // Label of the spot being loaded; both Defer methods copy it.
  std::string where_;
  std::vector<DeferredRef> refs_;
  std::vector<std::pair<std::string, std::function<Result<void>()>>> checks_;
};

}  // namespace

Result<Json> ParseJson(const std::string& file, std::string_view text) {
  // Exceptions are the only way to learn where the fault is; a huge number throws even without them.
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    return Error{fmt::format("{}: bad JSON at byte {}", file, e.byte)};
  } catch (const Json::exception& e) {
    // parse_error derives from Json::exception, so its handler must stay first or the byte
    // position would be lost. A number too large for a double, such as 1e999, ends up here.
    return Error{fmt::format("{}: bad JSON: {}", file, Quoted(e.what()))};
  }
}

SceneLoader::SceneLoader(World& world, std::string assetsDir) : world_(world), assetsDir_(std::move(assetsDir)) {}

// Prototypes can hold references to templates, so a loop of them would keep itself alive unless
// the prototypes are dropped. The map holds each template while the loop runs. Clearing build
// matters for references that outlive the loader, since the function captures this.
SceneLoader::~SceneLoader() {
  for (auto& [name, tpl] : templates_) {
    tpl->build = nullptr;
    tpl->prototype.reset();
  }
}

// The name is joined into a path below assetsDir_, so it may not start with '/' or '.' nor contain
// "..". "levels/one" passes; "../one" and "a..b" don't. The length must be 1 to 200 bytes.
bool SceneLoader::IsSafeAssetName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.front() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-' || c == '/' || c == '.'))
      return false;
  return true;
}

Result<ObjectList> SceneLoader::LoadScene(const std::string& name) {
  if (!IsSafeAssetName(name)) return Error{Quoted(name) + " is not a scene name"};
  std::string file = "scenes/" + name + ".json";
  auto text = ReadWholeFile(assetsDir_ + "/" + file, kSceneFileCap);
  if (!text) return Error{file + ": no such scene"};
  // Parsing is most of a load: a file read again with the same text reuses its tree.
  ParsedScene& parsed = parsedScenes_[file];
  // The file is read on each call and compared in full, so an edited scene is picked up at its
  // next load.
  if (!parsed.json || parsed.text != *text) {
    // Dropped before parsing: if the new text is bad, the entry is left without a tree and the
    // next call parses again instead of using the old one.
    parsed.json.reset();
    auto j = ParseJson(file, *text);
    if (!j) return Error{j.error()};
    parsed.text = std::move(*text);
    parsed.json = std::make_unique<Json>(std::move(*j));
  }
  // The cached tree is only read, and each call builds new objects from it.
  return LoadSceneJson(file, *parsed.json);
}

Result<ObjectList> SceneLoader::LoadSceneText(const std::string& fileLabel, std::string_view text) {
  auto j = ParseJson(fileLabel, text);
  if (!j) return Error{j.error()};
  return LoadSceneJson(fileLabel, *j);
}

Result<ObjectList> SceneLoader::LoadSceneJson(const std::string& fileLabel, const Json& j) {
  if (!j.is_object()) return Error{fileLabel + ": a scene is an object with \"objects\""};
  for (auto& [key, value] : j.items())
    if (key != "objects") return Error{fileLabel + ": unknown key " + Quoted(key)};
  auto objects = j.find("objects");
  if (objects == j.end() || !objects->is_array()) return Error{fileLabel + ": \"objects\" is a list"};
  // One context serves all the roots, so an object may refer to a root that comes later in the
  // list; Finish runs after the last is built.
  FileContext ctx(*this, world_, fileLabel, true);
  ObjectList roots;
  for (const Json& oj : *objects) {
    auto o = ctx.BuildObject(oj, "");
    if (!o) return Error{o.error()};
    roots.push_back(std::move(*o));
  }
  if (auto r = ctx.Finish(roots); !r) return Error{r.error()};
  return roots;
}

// A listed template whose build is empty is either built or being built right now. Returning it as
// it stands is what ends the recursion when templates name each other.
Result<TemplateRef> SceneLoader::LoadTemplate(const std::string& name) {
  auto it = templates_.find(name);
  if (it == templates_.end()) {
    auto text = ReadTemplate(name);
    if (!text) return Error{text.error()};
    return LoadTemplateText(name, *text);
  }
  std::shared_ptr<Template> tpl = it->second;
  if (tpl->build) {
    // Cleared first, so a reference back to this name during the build takes the plain return
    // below and doesn't start a second build.
    tpl->build = nullptr;
    if (auto r = BuildWaiting(name); !r) return Error{r.error()};
  }
  return TemplateRef(tpl);
}

Result<TemplateRef> SceneLoader::NameTemplate(const std::string& name) {
  if (auto it = templates_.find(name); it != templates_.end()) return TemplateRef(it->second);
  // Read now, so a missing file still fails the scene that names it.
  auto text = ReadTemplate(name);
  if (!text) return Error{text.error()};
  auto tpl = std::make_shared<Template>();
  tpl->name = name;
  templates_[name] = tpl;
  waiting_[name] = std::move(*text);
  // Called long after this method returns, so the name is captured by value. The function returns
  // nothing, which leaves the log as the only place for a fault.
  tpl->build = [this, name] {
    if (auto r = BuildWaiting(name); !r) LogWarning("{}", r.error());
  };
  return TemplateRef(tpl);
}

Result<std::string> SceneLoader::ReadTemplate(const std::string& name) const {
  if (!IsSafeAssetName(name)) return Error{Quoted(name) + " is not a template name"};
  std::string file = "templates/" + name + ".json";
  auto text = ReadWholeFile(assetsDir_ + "/" + file, kSceneFileCap);
  if (!text) return Error{file + ": no such template"};
  return std::move(*text);
}

Result<void> SceneLoader::BuildWaiting(const std::string& name) {
  // Taking the entry out lets the text be built once only, and keeps it alive here while nested
  // templates change the map.
  auto text = waiting_.extract(name);
  auto it = templates_.find(name);
  // empty() asks whether an entry was found, not whether the text is blank; a blank file still
  // goes to the parser and fails there.
  if (text.empty() || it == templates_.end()) return Error{"templates/" + name + ".json: nothing waits to be built"};
  std::shared_ptr<Template> tpl = it->second;
  auto built = Build(*tpl, text.mapped());
  // With the name unlisted, a later request reads the file again. References handed out earlier
  // keep the template, without a prototype.
  if (!built) templates_.erase(name);
  return built;
}

Result<void> SceneLoader::Build(Template& tpl, std::string_view text) {
  std::string file = "templates/" + tpl.name + ".json";
  auto j = ParseJson(file, text);
  if (!j) return Error{j.error()};
  // False makes templates named inside this one load in full, recursively, before this one is
  // finished.
  FileContext ctx(*this, world_, file, false);
  auto root = ctx.BuildObject(*j, "");
  if (!root) return Error{root.error()};
  ObjectList roots;
  roots.push_back(std::move(*root));
  if (auto r = ctx.Finish(roots); !r) return r;
  // Set last, so a failed build leaves no half-resolved prototype behind.
  tpl.prototype = std::move(roots.front());
  return {};
}

Result<TemplateRef> SceneLoader::LoadTemplateText(const std::string& name, std::string_view text) {
  // Replaces any template of this name. The old one's build function works by name and would act
  // on the new entry, so it is cleared, and its waiting text is dropped too.
  if (auto it = templates_.find(name); it != templates_.end()) it->second->build = nullptr;
  waiting_.erase(name);
  // Listed before it is built, so a template that names itself finds itself.
  auto tpl = std::make_shared<Template>();
  tpl->name = name;
  templates_[name] = tpl;
  if (auto r = Build(*tpl, text); !r) {
    // A failure leaves the name unlisted; a template it replaced isn't put back.
    templates_.erase(name);
    return Error{r.error()};
  }
  return TemplateRef(tpl);
}

}  // namespace eng
