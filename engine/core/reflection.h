// One table per component class: its designer fields and its methods callable by name.
// Scene loading, template cloning, calls by name and scene dumps all read that table.
//
//   class Spinner : public eng::Behaviour {
//     ENG_CLASS(Spinner)
//     float speed = 90;  // degrees per second
//     void Reverse();
//     static void Reflect(eng::ClassBuilder<Spinner>& c) {
//       c.Field("speed", &Spinner::speed);
//       c.Method("Reverse", &Spinner::Reverse);
//     }
//   };
#pragma once
#include <atomic>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/core/scene_object.h"
#include "engine/core/value.h"

namespace eng {

using Json = nlohmann::json;
class Template;
using TemplateRef = std::shared_ptr<const Template>;

// --- Services the loader gives to field codecs ---

class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Resolves `path` once every object of the file exists; `assign` may refuse the object with an error.
  virtual void DeferRef(std::string path, std::function<Result<void>(SceneObject*)> assign) = 0;
  // Runs after every reference is resolved (method bindings check their target here).
  virtual void DeferCheck(std::function<Result<void>()> check) = 0;
  virtual Result<TemplateRef> LoadTemplate(const std::string& name) = 0;
  virtual World* world() = 0;
};

class CloneContext {
 public:
  virtual ~CloneContext() = default;
  // The copy of `original` when it lies inside the cloned tree, else `original` itself.
  virtual Tracked* Map(Tracked* original) = 0;
};

// --- Value types for designer fields beyond the plain ones ---

template <class Tag>
struct AssetName {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const AssetName&) const = default;
};
using SoundName = AssetName<struct SoundAssetTag>;
using SpriteName = AssetName<struct SpriteAssetTag>;
using MaterialName = AssetName<struct MaterialAssetTag>;
using MeshName = AssetName<struct MeshAssetTag>;

// A call argument written in a file: null, true/false, an int, a float or a string (no objects).
Result<Value> ArgFromJson(const Json& j);
Json ArgToJson(const Value& v);

// A method call bound in a scene file (a button's click, an animation event). With component
// "SceneObject" the one call is SetActive(bool) on the target object itself.
struct Call {
  static constexpr const char* kObjectCalls = "SceneObject";
  static constexpr const char* kSetActive = "SetActive";  // the one method an object call may name
  Ref<SceneObject> target;
  std::string component;  // optional: the class to call; empty = the first behaviour that has the method
  std::string method;
  Value arg;
  Ref<SceneObject> objectArg;  // an object argument, resolved like any reference
  bool Invoke() const;  // false (and a log line) when nothing on the target has the method
};

// Enums load and dump by name: ENG_ENUM(MyEnum, {"A", MyEnum::A}, {"B", MyEnum::B})
template <class E>
struct EnumNames;
#define ENG_ENUM(E, ...)                                                  \
  template <>                                                            \
  struct eng::EnumNames<E> {                                             \
    static constexpr std::pair<const char*, E> kItems[] = {__VA_ARGS__}; \
  };

// --- Fields ---

struct FieldInfo {
  std::string name;
  bool dumped = false;  // written by --dump-scene
  virtual ~FieldInfo() = default;
  virtual Result<void> Load(void* owner, const Json& value, LoadContext& ctx) const = 0;
  virtual Json Dump(const void* owner) const = 0;
  virtual void Copy(void* dst, const void* src, CloneContext& ctx) const = 0;
  FieldInfo& Dumped() {
    dumped = true;
    return *this;
  }
};

using FieldList = std::vector<std::unique_ptr<FieldInfo>>;
const FieldInfo* FindField(const FieldList& fields, std::string_view name);

// Loads every key of `object` into the matching field; unknown keys are errors. `skip` names keys that
// belong to the caller (such as "type").
Result<void> LoadFields(const FieldList& fields, void* owner, const Json& object, LoadContext& ctx,
                        std::string_view skip = {});

template <class T>
struct Codec;

template <class S>
concept ReflectedStruct = requires(S s) { S::Reflect; } && !std::is_base_of_v<Component, S>;

template <class S>
class StructBuilder;

template <class S>
const FieldList& StructFields() {
  static const FieldList fields = [] {
    FieldList list;
    StructBuilder<S> b(list);
    S::Reflect(b);
    return list;
  }();
  return fields;
}

template <class T>
struct Codec {
  static_assert(sizeof(T) == 0, "this type cannot be a designer field");
};

#define ENG_CODEC(T)                                                     \
  template <>                                                            \
  struct Codec<T> {                                                      \
    static Result<void> Load(const Json& j, T& out, LoadContext& ctx);   \
    static Json Dump(const T& v);                                        \
    static void Copy(T& dst, const T& src, CloneContext&) { dst = src; } \
  };
ENG_CODEC(int)
ENG_CODEC(float)
ENG_CODEC(bool)
ENG_CODEC(std::string)
ENG_CODEC(glm::vec2)
ENG_CODEC(glm::vec3)
ENG_CODEC(glm::vec4)
ENG_CODEC(glm::quat)
ENG_CODEC(Color)
ENG_CODEC(Rect)
ENG_CODEC(TemplateRef)
#undef ENG_CODEC

template <>
struct Codec<Call> {
  static Result<void> Load(const Json& j, Call& out, LoadContext& ctx);
  static Json Dump(const Call& v);
  static void Copy(Call& dst, const Call& src, CloneContext& ctx);
};

template <class Tag>
struct Codec<AssetName<Tag>> {
  static Result<void> Load(const Json& j, AssetName<Tag>& out, LoadContext& ctx) {
    return Codec<std::string>::Load(j, out.name, ctx);
  }
  static Json Dump(const AssetName<Tag>& v) { return v.name; }
  static void Copy(AssetName<Tag>& dst, const AssetName<Tag>& src, CloneContext&) { dst = src; }
};

template <class E>
  requires std::is_enum_v<E>
struct Codec<E> {
  static Result<void> Load(const Json& j, E& out, LoadContext&) {
    if (j.is_string())
      for (auto& [name, value] : EnumNames<E>::kItems)
        if (j.get<std::string>() == name) {
          out = value;
          return {};
        }
    std::string names;
    for (auto& item : EnumNames<E>::kItems) names += std::string(names.empty() ? "" : ", ") + item.first;
    return Error{"expected one of " + names};
  }
  static Json Dump(const E& v) {
    for (auto& [name, value] : EnumNames<E>::kItems)
      if (value == v) return name;
    return static_cast<int>(v);
  }
  static void Copy(E& dst, const E& src, CloneContext&) { dst = src; }
};

// Paths name objects from a root of the file ("Canvas/Panel/Next"); "*/..." is late (see ref.h).
Result<void> LoadRefPath(const Json& j, LoadContext& ctx, std::function<Result<void>(SceneObject*)> assign,
                         std::function<void(std::string)> assignLate);
Json DumpRef(SceneObject* target, const LatePath* late);
std::string ComponentMissing(const SceneObject& object, const char* className);

template <class T>
struct Codec<Ref<T>> {
  static Result<void> Load(const Json& j, Ref<T>& out, LoadContext& ctx) {
    World* world = ctx.world();
    return LoadRefPath(
        j, ctx,
        [&out](SceneObject* o) -> Result<void> {
          if constexpr (std::is_same_v<T, SceneObject>) {
            out = Ref<T>(o);
          } else {
            T* c = o->template Get<T>();
            if (!c) return Error{ComponentMissing(*o, T::kClassName)};
            out = Ref<T>(c);
          }
          return {};
        },
        [&out, world](std::string path) { out = Ref<T>::Late(std::move(path), world); });
  }
  static Json Dump(const Ref<T>& v) {
    if (v.IsLate()) return DumpRef(nullptr, v.late().get());
    T* t = v.get();
    if constexpr (std::is_same_v<T, SceneObject>)
      return DumpRef(t, nullptr);
    else
      return DumpRef(t ? &t->object() : nullptr, nullptr);
  }
  static void Copy(Ref<T>& dst, const Ref<T>& src, CloneContext& ctx) {
    if (src.IsLate()) {
      dst = src.Unresolved();
      return;
    }
    T* t = src.get();
    dst = Ref<T>(t ? static_cast<T*>(ctx.Map(t)) : nullptr);
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static Result<void> Load(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) return Error{"expected a list"};
    out.clear();
    out.reserve(j.size());
    // Elements keep their address once loaded: deferred references write into them later.
    std::vector<T> tmp(j.size());
    out.swap(tmp);
    for (size_t i = 0; i < j.size(); ++i)
      if (auto r = Codec<T>::Load(j[i], out[i], ctx); !r) return Error{"[" + std::to_string(i) + "]: " + r.error()};
    return {};
  }
  static Json Dump(const std::vector<T>& v) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(Codec<T>::Dump(e));
    return a;
  }
  static void Copy(std::vector<T>& dst, const std::vector<T>& src, CloneContext& ctx) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) Codec<T>::Copy(dst[i], src[i], ctx);
  }
};

template <ReflectedStruct S>
struct Codec<S> {
  static Result<void> Load(const Json& j, S& out, LoadContext& ctx) {
    if (!j.is_object()) return Error{"expected an object"};
    return LoadFields(StructFields<S>(), &out, j, ctx);
  }
  static Json Dump(const S& v) {
    Json o = Json::object();
    for (auto& f : StructFields<S>()) o[f->name] = f->Dump(&v);
    return o;
  }
  static void Copy(S& dst, const S& src, CloneContext& ctx) {
    for (auto& f : StructFields<S>()) f->Copy(&dst, &src, ctx);
  }
};

// A field reached through a member pointer; `Base` is what the owner pointer is handed around as.
template <class Base, class Owner, class M>
struct MemberField final : FieldInfo {
  M Owner::*member;
  explicit MemberField(M Owner::*m) : member(m) {}
  static Owner* Cast(void* p) { return static_cast<Owner*>(static_cast<Base*>(p)); }
  static const Owner* Cast(const void* p) { return static_cast<const Owner*>(static_cast<const Base*>(p)); }
  Result<void> Load(void* owner, const Json& value, LoadContext& ctx) const override {
    return Codec<M>::Load(value, Cast(owner)->*member, ctx);
  }
  Json Dump(const void* owner) const override { return Codec<M>::Dump(Cast(owner)->*member); }
  void Copy(void* dst, const void* src, CloneContext& ctx) const override {
    Codec<M>::Copy(Cast(dst)->*member, Cast(src)->*member, ctx);
  }
};

template <class S>
class StructBuilder {
 public:
  explicit StructBuilder(FieldList& fields) : fields_(fields) {}
  template <class M>
    requires(!std::is_function_v<M>)
  FieldInfo& Field(std::string name, M S::*member) {
    auto f = std::make_unique<MemberField<S, S, M>>(member);
    f->name = std::move(name);
    fields_.push_back(std::move(f));
    return *fields_.back();
  }

 private:
  FieldList& fields_;
};

// --- Methods callable by name ---

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool optional = false;  // the argument may be left out
  std::function<void(Component&, const Value&)> invoke;
  bool Accepts(const Value& value) const;
};

template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
  else if constexpr (std::is_same_v<D, SceneObject*>) return ArgKind::Object;
  else static_assert(sizeof(A) == 0, "a method by name takes no argument or one int, float, bool, string or object");
}

template <class A>
std::remove_cvref_t<A> ValueAs(const Value& v) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, float>) {
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  }
  if (auto* p = std::get_if<D>(&v)) return *p;
  return D{};
}

// --- Classes ---

struct ClassInfo {
  static constexpr uint32_t kKeptKinds = 64;
  std::string name;
  const std::type_info* type = nullptr;  // the C++ class the table was made for
  // Per kind index: 0 not known, 1 not that kind, 2 that kind.
  std::unique_ptr<std::atomic<uint8_t>[]> kinds = std::make_unique<std::atomic<uint8_t>[]>(kKeptKinds);
  uint32_t hooks = 0;
  bool isBehaviour = false;
  std::unique_ptr<Component> (*create)() = nullptr;  // null for components only code can make
  FieldList fields;
  std::vector<MethodInfo> methods;
  const FieldInfo* FindField(std::string_view n) const { return eng::FindField(fields, n); }
  const MethodInfo* FindMethod(std::string_view n) const;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class M, class B>
    requires(!std::is_function_v<M> && std::is_base_of_v<B, T>)
  FieldInfo& Field(std::string name, M B::*member) {
    auto f = std::make_unique<MemberField<Component, T, M>>(static_cast<M T::*>(member));
    f->name = std::move(name);
    info_.fields.push_back(std::move(f));
    return *info_.fields.back();
  }

  template <class R, class B>
    requires std::is_base_of_v<B, T>
  void Method(std::string name, R (B::*fn)()) {
    Add(std::move(name), ArgKind::None, false, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); });
  }

  template <class R, class B, class A>
    requires std::is_base_of_v<B, T>
  void Method(std::string name, R (B::*fn)(A)) {
    using D = std::remove_cvref_t<A>;
    if constexpr (IsOptional<D>::value) {
      using Inner = typename D::value_type;
      Add(std::move(name), ArgKindOf<Inner>(), true, [fn](Component& c, const Value& v) {
        D arg;
        if (!std::holds_alternative<std::monostate>(v)) arg = ValueAs<Inner>(v);
        (static_cast<T&>(c).*fn)(arg);
      });
    } else {
      Add(std::move(name), ArgKindOf<A>(), false,
          [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(ValueAs<A>(v)); });
    }
  }

 private:
  void Add(std::string name, ArgKind arg, bool optional, std::function<void(Component&, const Value&)> invoke);
  ClassInfo& info_;
};

void AddMethod(ClassInfo& info, MethodInfo method);  // one entry per name; a second one is a programming error

template <class T>
void ClassBuilder<T>::Add(std::string name, ArgKind arg, bool optional,
                          std::function<void(Component&, const Value&)> invoke) {
  AddMethod(info_, MethodInfo{std::move(name), arg, optional, std::move(invoke)});
}

uint32_t HookMaskOfBehaviour(bool fixed, bool frame, bool frameEnd, bool gui, bool quit, bool animate);

template <class T>
const ClassInfo& ClassOf() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = T::kClassName;
    c.type = &typeid(T);
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      using B = void (Behaviour::*)();
      c.isBehaviour = true;
      c.hooks = HookMaskOfBehaviour(!std::is_same_v<decltype(&T::OnFixedStep), B>,
                                    !std::is_same_v<decltype(&T::OnFrame), B>,
                                    !std::is_same_v<decltype(&T::OnFrameEnd), B>,
                                    !std::is_same_v<decltype(&T::OnImmediateGui), B>,
                                    !std::is_same_v<decltype(&T::OnQuit), B>,
                                    !std::is_same_v<decltype(&T::OnAnimate), B>);
    }
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      c.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    if constexpr (requires(ClassBuilder<T>& b) { T::Reflect(b); }) {
      ClassBuilder<T> b(c);
      T::Reflect(b);
    }
    return c;
  }();
  return info;
}

// Declares a component class's name and table; put it first in the class body.
#define ENG_CLASS(T) ENG_CLASS_NAMED(T, #T)
// A class whose scene files, dumps and calls by name know it by another name than its C++ one.
#define ENG_CLASS_NAMED(T, sceneName)                              \
 public:                                                          \
  static constexpr const char* kClassName = sceneName;            \
  const ::eng::ClassInfo& Class() const override { return ::eng::ClassOf<T>(); }

// --- The registry of classes that scene files may name ---

namespace Types {
void Add(const ClassInfo& info);
template <class T>
void Register() {
  Add(ClassOf<T>());
}
const ClassInfo* Find(std::string_view name);
}  // namespace Types

// Invokes a method found by name on a component, checking the argument. False (with a log line) when
// the argument does not fit.
bool InvokeMethod(Component& target, const MethodInfo& method, const Value& arg);

}  // namespace eng
