// Feeds bytes to the scene loader and, when they load, into a world and through a few frames.
#include "tests/fuzz/targets.h"

#include <string_view>

#include "engine/core/reflection.h"
#include "engine/platform/app.h"
#include "engine/scene/loader.h"

namespace {
// A behaviour with one field of each kind, so fuzzed files reach every codec.
struct Leaf {
  int n = 0;
  std::vector<eng::Ref<eng::SceneObject>> objects;
  static void Reflect(eng::StructBuilder<Leaf>& b) {
    b.Field("n", &Leaf::n);
    b.Field("objects", &Leaf::objects);
  }
};
enum class Mood { Calm, Wild };
}  // namespace
ENG_ENUM(Mood, {"Calm", Mood::Calm}, {"Wild", Mood::Wild})

namespace {
class FuzzProbe : public eng::Behaviour {
  ENG_CLASS(FuzzProbe)
  int i = 0;
  float f = 0;
  bool b = false;
  std::string s;
  glm::vec3 v{0};
  glm::quat q{1, 0, 0, 0};
  eng::Color color;
  eng::Rect rect;
  Mood mood = Mood::Calm;
  eng::Ref<eng::SceneObject> target;
  eng::Ref<FuzzProbe> probe;
  eng::TemplateRef tpl;
  eng::SoundName sound;
  eng::Call call;
  std::vector<std::vector<Leaf>> table;
  void Poke() {}
  void OnFrame() override { (void)target.get(); }
  static void Reflect(eng::ClassBuilder<FuzzProbe>& c) {
    c.Field("i", &FuzzProbe::i);
    c.Field("f", &FuzzProbe::f);
    c.Field("b", &FuzzProbe::b);
    c.Field("s", &FuzzProbe::s);
    c.Field("v", &FuzzProbe::v);
    c.Field("q", &FuzzProbe::q);
    c.Field("color", &FuzzProbe::color);
    c.Field("rect", &FuzzProbe::rect);
    c.Field("mood", &FuzzProbe::mood);
    c.Field("target", &FuzzProbe::target);
    c.Field("probe", &FuzzProbe::probe);
    c.Field("tpl", &FuzzProbe::tpl);
    c.Field("sound", &FuzzProbe::sound);
    c.Field("call", &FuzzProbe::call);
    c.Field("table", &FuzzProbe::table);
    c.Method("Poke", &FuzzProbe::Poke);
  }
};
}  // namespace

void FuzzScene(const uint8_t* data, size_t size) {
  // Every engine component too, so fuzzed files reach the interface, audio and animation fields.
  static bool registered = (eng::Types::Register<FuzzProbe>(), eng::RegisterEngineTypes(), true);
  (void)registered;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::World world;
  eng::SceneLoader loader(world, "/nonexistent");
  if (auto roots = loader.LoadSceneText("scenes/fuzz.json", text)) {
    world.ReplaceScene(std::move(*roots));
    for (int i = 0; i < 3; ++i) {
      world.BeginFrame(1.0 / 60);
      world.FixedStage();
      world.FrameStage();
      world.FrameEndStage();
      world.RemovalStage();
    }
  }
  if (auto tpl = loader.LoadTemplateText("fuzz", text))
    if ((*tpl)->prototype) world.Spawn(**tpl, {}, {1, 0, 0, 0});
}
