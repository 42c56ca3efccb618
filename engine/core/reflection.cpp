// Field codecs for the plain designer types, the class registry and calls by name.
#include "engine/core/reflection.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace eng {

// --- Plain codecs ---

Result<void> Codec<int>::Load(const Json& j, int& out, LoadContext&) {
  if (j.is_number_integer()) {
    auto v = j.get<int64_t>();
    // The value is compared while still 64 bits wide, so 2147483648 is refused here instead of
    // wrapping to a negative int.
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(v);
      return {};
    }
    return Error{"integer out of range"};
  }
  // A number written with a fraction, even 3.0, is stored as a float by the JSON library and ends
  // up here.
  return Error{"expected an integer"};
}
Json Codec<int>::Dump(const int& v) { return v; }

Result<void> Codec<float>::Load(const Json& j, float& out, LoadContext&) {
  // is_number covers integers too, so a designer may write 3 where a float field is meant.
  if (!j.is_number()) return Error{"expected a number"};
  out = j.get<float>();
  return {};
}
Json Codec<float>::Dump(const float& v) { return v; }

Result<void> Codec<bool>::Load(const Json& j, bool& out, LoadContext&) {
  if (!j.is_boolean()) return Error{"expected true or false"};
  out = j.get<bool>();
  return {};
}
Json Codec<bool>::Dump(const bool& v) { return v; }

Result<void> Codec<std::string>::Load(const Json& j, std::string& out, LoadContext&) {
  if (!j.is_string()) return Error{"expected a string"};
  out = j.get<std::string>();
  return {};
}
Json Codec<std::string>::Dump(const std::string& v) { return v; }

namespace {
// Fills consecutive floats starting at out, so callers pass the address of the first member of a
// type whose floats lie next to each other. The size is checked before the loop, which keeps the
// writes within maxCount. On a bad element the ones before it have already been written.
Result<void> LoadFloats(const Json& j, float* out, size_t minCount, size_t maxCount) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
    return Error{minCount == maxCount ? fmt::format("expected a list of {} numbers", minCount)
                                      : fmt::format("expected a list of {} to {} numbers", minCount, maxCount)};
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return Error{"expected numbers"};
    out[i] = j[i].get<float>();
  }
  return {};
}
Json Floats(const float* v, size_t n) {
  Json a = Json::array();
  for (size_t i = 0; i < n; ++i) a.push_back(v[i]);
  return a;
}
}  // namespace

Result<void> Codec<glm::vec2>::Load(const Json& j, glm::vec2& out, LoadContext&) { return LoadFloats(j, &out.x, 2, 2); }
Json Codec<glm::vec2>::Dump(const glm::vec2& v) { return Floats(&v.x, 2); }
Result<void> Codec<glm::vec3>::Load(const Json& j, glm::vec3& out, LoadContext&) { return LoadFloats(j, &out.x, 3, 3); }
Json Codec<glm::vec3>::Dump(const glm::vec3& v) { return Floats(&v.x, 3); }
Result<void> Codec<glm::vec4>::Load(const Json& j, glm::vec4& out, LoadContext&) { return LoadFloats(j, &out.x, 4, 4); }
Json Codec<glm::vec4>::Dump(const glm::vec4& v) { return Floats(&v.x, 4); }

Result<void> Codec<glm::quat>::Load(const Json& j, glm::quat& out, LoadContext&) {
  glm::vec3 e;
  if (auto r = LoadFloats(j, &e.x, 3, 3); !r) return Error{"expected euler angles [x, y, z] in degrees"};
  out = Euler(e);
  return {};
}
// The angles are worked out from the quaternion, so they may differ from the numbers that were
// loaded while describing the same rotation.
Json Codec<glm::quat>::Dump(const glm::quat& v) {
  glm::vec3 e = EulerAngles(v);
  return Floats(&e.x, 3);
}

Result<void> Codec<Color>::Load(const Json& j, Color& out, LoadContext&) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    unsigned v[4] = {0, 0, 0, 255};
    // "#rrggbb" is 7 characters and gives 3 pairs, "#rrggbbaa" is 9 and gives 4. Other lengths
    // give 0, which leads to the error below.
    size_t n = s.size() == 7 ? 3 : s.size() == 9 ? 4 : 0;
    if (n && s[0] == '#') {
      bool good = true;
      for (size_t i = 0; i < n && good; ++i) {
        char* end = nullptr;
        // Pair i starts after the '#' at 1 + 2 * i. In "#ff8000" the pairs are ff, 80 and 00,
        // giving 255, 128 and 0, with alpha left at its preset 255.
        std::string byte = s.substr(1 + 2 * i, 2);
        v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
        // strtoul stops at the first character it cannot use, so a pair such as "fg" leaves end on
        // the 'g' and the colour is refused.
        good = end && *end == 0;
      }
      if (good) {
        out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return {};
      }
    }
    return Error{"expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]"};
  }
  // Alpha starts at 1, so a list of three numbers gives an opaque colour. Loading into a local
  // array also leaves out untouched when the list is bad.
  float c[4] = {1, 1, 1, 1};
  if (auto r = LoadFloats(j, c, 3, 4); !r) return Error{"expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]"};
  out = {c[0], c[1], c[2], c[3]};
  return {};
}
Json Codec<Color>::Dump(const Color& v) { return Floats(&v.r, 4); }

Result<void> Codec<Rect>::Load(const Json& j, Rect& out, LoadContext&) {
  if (auto r = LoadFloats(j, &out.x, 4, 4); !r) return Error{"expected a rect [x, y, width, height]"};
  return {};
}
Json Codec<Rect>::Dump(const Rect& v) { return Floats(&v.x, 4); }

Result<void> Codec<TemplateRef>::Load(const Json& j, TemplateRef& out, LoadContext& ctx) {
  // Null clears the field, and Dump writes null for an empty reference, so an unset template
  // survives a save and load.
  if (j.is_null()) {
    out.reset();
    return {};
  }
  if (!j.is_string()) return Error{"expected a template name"};
  auto t = ctx.LoadTemplate(j.get<std::string>());
  if (!t) return Error{t.error()};
  out = *t;
  return {};
}
Json Codec<TemplateRef>::Dump(const TemplateRef& v) { return v ? Json(v->name) : Json(nullptr); }

// --- References ---

Result<void> LoadRefPath(const Json& j, LoadContext& ctx, std::function<Result<void>(SceneObject*)> assign,
                         std::function<void(std::string)> assignLate) {
  // Null and the empty string both succeed without calling either callback, so the reference keeps
  // the value it had before.
  if (j.is_null()) return {};
  if (!j.is_string()) return Error{"expected an object path"};
  std::string path = j.get<std::string>();
  if (path.empty()) return {};
  if (path.rfind("*/", 0) == 0) {
    if (path.size() == 2) return Error{"late reference \"*/\" names no object"};
    assignLate(path.substr(2));
    return {};
  }
  // An ordinary path is handed to the context together with its callback, because the object it
  // names may not have been loaded yet.
  ctx.DeferRef(std::move(path), std::move(assign));
  return {};
}

Json DumpRef(SceneObject* target, const LatePath* late) {
  if (late) return "*/" + late->path;
  return target ? Json(target->Path()) : Json(nullptr);
}

std::string ComponentMissing(const SceneObject& object, const char* className) {
  return fmt::format("object {} has no {}", Quoted(object.Path()), className);
}

SceneObject* ResolveLatePath(const LatePath& late) {
  if (!late.world) return nullptr;
  std::string_view path = late.path;
  // "Door/Handle" splits into first "Door" and rest "Handle". Without a slash, first is the whole
  // path and rest stays empty.
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  SceneObject* found = nullptr;
  late.world->Visit([&](SceneObject& o) {
    if (found || o.removed()) return false;
    // When an object has the right name but nothing under it matches rest, found stays null and
    // the search goes on, so a later object of the same name can still match.
    if (o.name() == first) found = rest.empty() ? &o : o.Find(rest);
    return !found;
  });
  // The reported flag lives in the LatePath shared by copies of the reference, so a missing target
  // used every frame gives one warning, not one per lookup.
  if (!found && !late.reported) {
    late.reported = true;
    LogWarning("late reference {} matches no object", Quoted("*/" + late.path));
  }
  return found;
}

// --- Fields ---

const FieldInfo* FindField(const FieldList& fields, std::string_view name) {
  for (auto& f : fields)
    if (f->name == name) return f.get();
  return nullptr;
}

Result<void> LoadFields(const FieldList& fields, void* owner, const Json& object, LoadContext& ctx,
                        std::string_view skip) {
  // The loop follows the keys in the JSON, not the field list: a misspelt key is an error, while a
  // field that is absent keeps its current value. Loading stops at the first error, with the
  // earlier fields already set.
  for (auto& [key, value] : object.items()) {
    if (!skip.empty() && key == skip) continue;
    const FieldInfo* f = FindField(fields, key);
    if (!f) return Error{fmt::format("field {}: unknown field", Quoted(key))};
    if (auto r = f->Load(owner, value, ctx); !r) return Error{fmt::format("field {}: {}", Quoted(key), r.error())};
  }
  return {};
}

// --- Method bindings ---

namespace {
// Searches the components in order and returns the first match, so with an empty component name
// the order decides which one answers. A given name must equal the class name exactly. The owner
// is written only when a method is found.
const MethodInfo* FindBound(SceneObject& target, const std::string& component, const std::string& method,
                            Component** owner) {
  for (auto& c : target.components()) {
    if (c->removed()) continue;
    const ClassInfo& info = c->Class();
    if (!component.empty() && info.name != component) continue;
    if (const MethodInfo* m = info.FindMethod(method)) {
      *owner = c.get();
      return m;
    }
  }
  return nullptr;
}

}  // namespace

Result<Value> ArgFromJson(const Json& j) {
  if (j.is_null()) return Value{};
  if (j.is_boolean()) return Value{j.get<bool>()};
  // Integers are tested before is_number, which would accept them as well. So 3 becomes an int and
  // 3.0 a float; MethodInfo::Accepts later lets the int pass for a float parameter.
  if (j.is_number_integer()) {
    auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return Error{"argument out of range"};
    return Value{static_cast<int>(v)};
  }
  if (j.is_number()) return Value{j.get<float>()};
  if (j.is_string()) return Value{j.get<std::string>()};
  return Error{"an argument is a number, true/false or a string (objects go in \"object\")"};
}

Json ArgToJson(const Value& v) {
  if (auto* i = std::get_if<int>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return *f;
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  // An empty value and an object pointer both end as null. Codec<Call>::Dump sorts those two out
  // before it calls this.
  return nullptr;
}

// Checks the shape of the call at once, but leaves the search for the method to a deferred check,
// since the target may not be resolved until the rest has loaded.
Result<void> Codec<Call>::Load(const Json& j, Call& out, LoadContext& ctx) {
  if (!j.is_object()) return Error{"expected a call {\"target\": path, \"method\": name}"};
  // Unknown keys are refused, so a slip such as "args" is reported instead of leaving the call
  // without its argument.
  for (auto& [key, value] : j.items())
    if (key != "target" && key != "method" && key != "arg" && key != "object" && key != "component")
      return Error{fmt::format("unknown key {} in a call", Quoted(key))};
  if (!j.contains("method") || !j["method"].is_string()) return Error{"a call needs a \"method\" name"};
  out.method = j["method"].get<std::string>();
  if (j.contains("component")) {
    if (!j["component"].is_string()) return Error{"\"component\" is a class name"};
    out.component = j["component"].get<std::string>();
  }
  if (j.contains("arg")) {
    auto arg = ArgFromJson(j["arg"]);
    if (!arg) return Error{arg.error()};
    out.arg = *arg;
  }
  if (j.contains("object")) {
    if (auto r = Codec<Ref<SceneObject>>::Load(j["object"], out.objectArg, ctx); !r) return r;
    // The null pointer only marks the argument's kind as an object, which is what Accepts and Dump
    // look at. Call::Invoke fetches the real object from objectArg. When both "arg" and "object"
    // are given, this replaces the former.
    out.arg = static_cast<SceneObject*>(nullptr);
  }
  if (!j.contains("target")) return Error{"a call needs a \"target\" object path"};
  if (auto r = Codec<Ref<SceneObject>>::Load(j["target"], out.target, ctx); !r) return r;
  // Calls on the object itself involve no component, so they can be judged in full here and need
  // no deferred check.
  if (out.component == Call::kObjectCalls) {
    if (out.method != Call::kSetActive || !std::holds_alternative<bool>(out.arg))
      return Error{fmt::format("call {}: a SceneObject call is SetActive with true or false", Quoted(out.method))};
    return {};
  }
  // The check keeps a pointer to the call, not a copy, so that it sees the target once that is
  // filled in. The Call must therefore stay at this address until the check has run.
  Call* call = &out;
  ctx.DeferCheck([call]() -> Result<void> {
    // A late target is left alone, because looking it up now could miss an object that appears
    // later and log a warning. Call::Invoke searches for the method again when the call is made.
    if (call->target.IsLate()) return {};
    SceneObject* target = call->target.get();
    if (!target) return {};
    Component* owner = nullptr;
    const MethodInfo* m = FindBound(*target, call->component, call->method, &owner);
    if (!m)
      return Error{fmt::format("call {}: no {} on {} has this method", Quoted(call->method),
                               call->component.empty() ? "behaviour" : Quoted(call->component), Quoted(target->Path()))};
    if (!m->Accepts(call->arg))
      return Error{fmt::format("call {}: takes {}{}, given {}", Quoted(call->method), ArgKindName(m->arg),
                               m->optional ? " or nothing" : "", ArgKindName(KindOf(call->arg)))};
    return {};
  });
  return {};
}

Json Codec<Call>::Dump(const Call& v) {
  Json o{{"target", Codec<Ref<SceneObject>>::Dump(v.target)}, {"method", v.method}};
  if (!v.component.empty()) o["component"] = v.component;
  // The kind of arg picks the key: an object argument goes under "object" even though its pointer
  // is null, and a call without an argument writes neither key.
  if (std::holds_alternative<SceneObject*>(v.arg))
    o["object"] = Codec<Ref<SceneObject>>::Dump(v.objectArg);
  else if (!std::holds_alternative<std::monostate>(v.arg))
    o["arg"] = ArgToJson(v.arg);
  return o;
}

void Codec<Call>::Copy(Call& dst, const Call& src, CloneContext& ctx) {
  // The two references go through their own codec with the clone context, which a plain assignment
  // would bypass. The other members are copied as they are.
  Codec<Ref<SceneObject>>::Copy(dst.target, src.target, ctx);
  Codec<Ref<SceneObject>>::Copy(dst.objectArg, src.objectArg, ctx);
  dst.component = src.component;
  dst.method = src.method;
  dst.arg = src.arg;
}

// Finds the target, the component and the method afresh on each call, so components added or
// removed since loading are taken into account. True means the method was run, even if it threw;
// false means nothing was called.
bool Call::Invoke() const {
  SceneObject* t = target.get();
  if (!t) {
    LogWarning("call \"{}\": its target is gone", method);
    return false;
  }
  if (component == kObjectCalls) {
    if (!std::holds_alternative<bool>(arg)) return false;
    t->SetActive(std::get<bool>(arg));
    return true;
  }
  Component* owner = nullptr;
  const MethodInfo* m = FindBound(*t, component, method, &owner);
  if (!m) {
    LogWarning("call \"{}\": nothing on \"{}\" has this method", method, t->Path());
    return false;
  }
  Value a = arg;
  // Swaps the null marker for the object as it is now. If that object is gone the value is a null
  // pointer, but still of the object kind, so Accepts judges it the same way.
  if (std::holds_alternative<SceneObject*>(a)) a = objectArg.get();
  return InvokeMethod(*owner, *m, a);
}

// --- Methods and classes ---

bool MethodInfo::Accepts(const Value& value) const {
  ArgKind given = KindOf(value);
  // Giving nothing suits a method without a parameter or one whose parameter is optional.
  if (given == ArgKind::None) return arg == ArgKind::None || optional;
  if (given == arg) return true;
  // The one conversion allowed is int to float, so 3 fits a float parameter while 2.5 is refused
  // for an int one.
  return given == ArgKind::Int && arg == ArgKind::Float;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

void AddMethod(ClassInfo& info, MethodInfo method) {
  // The assert is gone in builds with NDEBUG. A duplicate would then be stored, but FindMethod
  // would keep returning the first entry.
  assert(!info.FindMethod(method.name) && "one entry per method name");
  info.methods.push_back(std::move(method));
}

uint32_t NewKindIndex() {
  static std::atomic<uint32_t> next{0};
  // Relaxed order is enough, since callers need distinct numbers and no other data is published
  // through the counter.
  return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {
// The slot is kept only for a component whose own class made the table: a subclass without a table of
// its own answers for itself.
std::atomic<uint8_t>* KindSlot(const Component& c, uint32_t kind) {
  const ClassInfo& info = c.Class();
  // The bound on kind also keeps the index below inside the array. typeid looks at the object's
  // real class, so a subclass that reports its parent's table does not match info.type.
  if (kind >= ClassInfo::kKeptKinds || !info.type || typeid(c) != *info.type) return nullptr;
  return &info.kinds[kind];
}
}  // namespace

// A slot holds 0 for not yet known, 1 for no and 2 for yes; subtracting 1 gives -1, 0 and 1. A
// component without a slot also reads as -1, so callers must be able to work out the answer
// themselves.
int KnownKind(const Component& c, uint32_t kind) {
  std::atomic<uint8_t>* slot = KindSlot(c, kind);
  return slot ? static_cast<int>(slot->load(std::memory_order_relaxed)) - 1 : -1;
}

// Without a slot the answer is dropped, and KnownKind goes on returning -1 for that component.
void NoteKind(const Component& c, uint32_t kind, bool is) {
  if (std::atomic<uint8_t>* slot = KindSlot(c, kind)) slot->store(is ? 2 : 1, std::memory_order_relaxed);
}

// All six parameters are bools, so the compiler will not notice two swapped arguments; callers
// must keep this order.
uint32_t HookMaskOfBehaviour(bool fixed, bool frame, bool frameEnd, bool gui, bool quit, bool animate) {
  uint32_t mask = 0;
  if (fixed) mask |= kHookFixedStep;
  if (frame) mask |= kHookFrame;
  if (frameEnd) mask |= kHookFrameEnd;
  if (gui) mask |= kHookImmediateGui;
  if (quit) mask |= kHookQuit;
  if (animate) mask |= kHookAnimate;
  return mask;
}

bool InvokeMethod(Component& target, const MethodInfo& method, const Value& arg) {
  // Accepts must come first, so that the bound function receives only a kind of value it was
  // declared to take.
  if (!method.Accepts(arg)) {
    LogWarning("{}: {}.{} takes {}, given {}", target.object().Path(), target.Class().name, method.name,
        ArgKindName(method.arg), ArgKindName(KindOf(arg)));
    return false;
  }
  // An exception derived from std::exception is logged and ends here, so one failing method does
  // not unwind its caller. Other thrown types pass through.
  try {
    method.invoke(target, arg);
  } catch (const std::exception& e) {
    LogWarning("{}: {}.{} failed: {}", target.object().Path(), target.Class().name, method.name, e.what());
  }
  return true;
}

namespace Types {
namespace {
// A static inside a function is built on first use, so Add works even when called while other
// globals are still being initialised. std::less<> lets Find search with a string_view without
// building a string.
std::map<std::string, const ClassInfo*, std::less<>>& Registry() {
  static std::map<std::string, const ClassInfo*, std::less<>> registry;
  return registry;
}
}  // namespace

// Only the address is stored, so info must outlive its use through the registry. Adding a second
// class with the same name replaces the first.
void Add(const ClassInfo& info) { Registry()[info.name] = &info; }

const ClassInfo* Find(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : it->second;
}
}  // namespace Types

}  // namespace eng
