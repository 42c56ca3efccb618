// Scene and template files: every designer field kind, references, templates, and the load errors.
#include "engine/scene/loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/scene/dump.h"
#include "tests/common/frames.h"
#include "tests/common/support.h"

namespace {

enum class Mood { Calm, Wild };

// A struct nested in lists, with a list of references of its own, so that loading and resolving
// must reach below a component's direct fields.
struct Objective {
  std::string type = "Kill";
  int count = 0;
  std::vector<eng::Ref<eng::SceneObject>> targets;
  // Files address fields by the strings given here, and a key that is not listed is an error, as
  // the \"kount\" row below shows.
  static void Reflect(eng::StructBuilder<Objective>& b) {
    b.Field("type", &Objective::type);
    b.Field("count", &Objective::count);
    b.Field("targets", &Objective::targets);
  }
};

// Adds a second level of nesting: a reference in targets sits inside a list, in a struct, in a
// list, in another struct, in the component's own list.
struct Level {
  std::vector<Objective> objectives;
  static void Reflect(eng::StructBuilder<Level>& b) { b.Field("objectives", &Level::objectives); }
};

}  // namespace
// Placed outside the unnamed namespace, which is closed before it and opened again after it. The
// strings are what a scene file writes, and they appear in the \"expected one of Calm, Wild\"
// error.
ENG_ENUM(Mood, {"Calm", Mood::Calm}, {"Wild", Mood::Wild})

namespace {

// Has a field for each kind of value the tests load. The defaults matter too: a field left out of
// the file has to keep its value, such as count at 7.
class Probe : public eng::Behaviour {
  ENG_CLASS(Probe)
  int count = 7;
  float speed = 1.5f;
  bool flag = false;
  std::string label;
  glm::vec3 offset{0};
  glm::quat turn{1, 0, 0, 0};
  eng::Color tint;
  eng::Rect area;
  Mood mood = Mood::Calm;
  eng::Ref<eng::SceneObject> target;
  eng::Ref<eng::SceneObject> self;
  // The file names an object here as well, but the reference resolves to that object's Probe, and
  // loading fails if it has none.
  eng::Ref<Probe> other;
  eng::TemplateRef spawn;
  eng::SoundName sound;
  eng::Call onClick;
  std::vector<Level> levels;

  // These three record calls and are not reflected, so a file cannot set them. A mode of -1 and an
  // empty toggled mean the method has not been called.
  int fired = 0;
  int mode = -1;
  std::optional<bool> toggled;
  void Fire() { ++fired; }
  void SetMode(int m) { mode = m; }
  // The optional parameter lets a message arrive with or without an argument; without one it
  // counts as true.
  void Toggle(std::optional<bool> on) { toggled = on.value_or(true); }

  static void Reflect(eng::ClassBuilder<Probe>& c) {
    // Only count is marked Dumped, so it is the one field of this class expected to show up in a
    // scene dump.
    c.Field("count", &Probe::count).Dumped();
    c.Field("speed", &Probe::speed);
    c.Field("flag", &Probe::flag);
    c.Field("label", &Probe::label);
    c.Field("offset", &Probe::offset);
    c.Field("turn", &Probe::turn);
    c.Field("tint", &Probe::tint);
    c.Field("area", &Probe::area);
    c.Field("mood", &Probe::mood);
    c.Field("target", &Probe::target);
    c.Field("self", &Probe::self);
    c.Field("other", &Probe::other);
    c.Field("spawn", &Probe::spawn);
    c.Field("sound", &Probe::sound);
    c.Field("onClick", &Probe::onClick);
    c.Field("levels", &Probe::levels);
    // Registering a method by name makes it reachable both from an onClick in a file and from
    // World::Notify.
    c.Method("Fire", &Probe::Fire);
    c.Method("SetMode", &Probe::SetMode);
    c.Method("Toggle", &Probe::Toggle);
  }
};

class LoaderTest : public ::testing::Test {
 protected:
  // A component type must be registered before a file can name it. The other fixture registers
  // Probe as well, so that either suite can run alone, which means a second registration in the
  // same run must do no harm.
  static void SetUpTestSuite() { eng::Types::Register<Probe>(); }
  // The scene comes from the text; the path serves as the prefix in error messages. The objects
  // belong to the returned list and are not in the world yet.
  eng::Result<eng::ObjectList> Load(const std::string& text) { return loader.LoadSceneText("scenes/t.json", text); }
  // Loads and then hands the objects to the world in place of the scene before. It returns void
  // because ASSERT_TRUE leaves the function with a bare return.
  void Activate(const std::string& text) {
    auto roots = Load(text);
    ASSERT_TRUE(roots) << roots.error();
    world.ReplaceScene(std::move(*roots));
  }

  testing_support::LogCapture log;
  eng::World world;
  // Declared after the world because it is built with a reference to it.
  eng::SceneLoader loader{world, TR_TEST_ASSETS_DIR};
};

TEST_F(LoaderTest, EveryFieldKindLoads) {
  Activate(R"({"objects": [
    {"name": "Canvas", "tag": "MainCamera", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": [2, 2, 2], "children": [{"name": "Panel", "active": false, "children": [{"name": "Next"}]}]},
    {"name": "P", "components": [{"type": "Probe", "count": -4, "speed": 2, "flag": true, "label": "Shoot 3 bottles",
      "offset": [1, 0, -1], "turn": [0, 90, 0], "tint": "#ff800080", "area": [0, 0, 100, 50], "mood": "Wild",
      "target": "Canvas/Panel/Next", "self": "P", "other": "Q", "spawn": "Bottle", "sound": "glass",
      "onClick": {"target": "Q", "method": "SetMode", "arg": 1},
      "levels": [{"objectives": [{"type": "Kill", "count": 3, "targets": ["Canvas", "Canvas/Panel"]}]},
                 {"objectives": []}]}]},
    {"name": "Q", "components": [{"type": "Probe", "enabled": false}]}
  ]})");
  auto* p = world.FindByName("P")->Get<Probe>();
  auto* q = world.FindByName("Q")->Get<Probe>();
  EXPECT_EQ(p->count, -4);
  EXPECT_EQ(p->speed, 2.0f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "Shoot 3 bottles");
  EXPECT_EQ(p->offset, glm::vec3(1, 0, -1));
  // Rotations are written as Euler angles in degrees: a quarter turn about y carries forward to
  // +x.
  EXPECT_NEAR((p->turn * eng::kForward).x, 1.0f, 1e-5f);
  // Two hex digits a channel, alpha last: 80 is 128, so green and alpha are 128 / 255.
  EXPECT_EQ(p->tint, (eng::Color{1, 128 / 255.0f, 0, 128 / 255.0f}));
  EXPECT_EQ(p->area, (eng::Rect{0, 0, 100, 50}));
  EXPECT_EQ(p->mood, Mood::Wild);
  // The path leads through Panel, which is inactive, so resolving must not skip objects that are
  // switched off.
  EXPECT_EQ(p->target.get(), world.FindByPath("Canvas/Panel/Next"));
  EXPECT_EQ(p->self.get(), &p->object());
  EXPECT_EQ(p->other.get(), q);
  ASSERT_TRUE(p->spawn);
  EXPECT_EQ(p->spawn->name, "Bottle");
  EXPECT_EQ(p->sound.name, "glass");
  ASSERT_EQ(p->levels.size(), 2u);
  ASSERT_EQ(p->levels[0].objectives.size(), 1u);
  EXPECT_EQ(p->levels[0].objectives[0].count, 3);
  EXPECT_EQ(p->levels[0].objectives[0].targets[1].get(), world.FindByPath("Canvas/Panel"));
  EXPECT_FALSE(q->enabled());
  EXPECT_EQ(q->count, 7) << "a field left out keeps its constructor default";

  auto* canvas = world.FindByName("Canvas");
  EXPECT_EQ(canvas->tag(), "MainCamera");
  EXPECT_EQ(canvas->layer(), 5);
  EXPECT_EQ(canvas->transform().position(), glm::vec3(1, 2, 3));
  // Next is not switched off itself; it is inactive because its parent Panel is.
  EXPECT_FALSE(world.FindByPath("Canvas/Panel/Next")->activeInHierarchy());
  // Neither Panel nor Next gives a position, so Next must land on Canvas whatever the turn and
  // scale there. The distance is compared with a tolerance because the position goes through that
  // rotation.
  glm::vec3 next = world.FindByPath("Canvas/Panel/Next")->transform().position();
  EXPECT_NEAR(glm::distance(next, glm::vec3(1, 2, 3)), 0.0f, 1e-5f);

  EXPECT_TRUE(p->onClick.Invoke());
  EXPECT_EQ(q->mode, 1) << "a binding reaches a disabled behaviour";
  p->object().SetActive(false);
  // Notify returns how many behaviours took the message: one here, and none for a name that no
  // behaviour has registered.
  EXPECT_EQ(world.Notify(p->object(), "Toggle"), 1) << "messages reach inactive objects";
  // No argument was passed, so this is the default from Toggle; an optional that was never set
  // would not compare equal to true.
  EXPECT_EQ(p->toggled, true);
  EXPECT_EQ(world.Notify(p->object(), "Nothing"), 0);
}

struct ErrorRow {
  const char* name;
  const char* text;
  // Looked for as a part of the error. Several rows leave out the file prefix, which the other
  // rows already check.
  const char* message;
};

// An error is built from the outside in: file, object path, component, field, then index and inner
// field for nested structs. A fault in B under A is therefore reported at \"A/B\", and one in a
// nested list at \"[0]\".
TEST_F(LoaderTest, BadFilesFailWithFileObjectAndField) {
  // The missing template belongs here although templates are built late: a scene load does check
  // that a named template exists, while faults inside its file wait for the build.
  const ErrorRow rows[] = {
      {"bad JSON", R"({"objects": [)", "scenes/t.json: bad JSON at byte"},
      {"not a scene", R"([1, 2])", "scenes/t.json: a scene is an object"},
      {"unknown top key", R"({"objects": [], "sky": 1})", "scenes/t.json: unknown key \"sky\""},
      {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Wobble"}]}]})",
       "scenes/t.json: object \"A\": unknown component \"Wobble\""},
      {"unknown field", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "nope": 1}]}]}]})",
       "scenes/t.json: object \"A/B\": component \"Probe\": field \"nope\": unknown field"},
      {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "three"}]}]})",
       "object \"A\": component \"Probe\": field \"count\": expected an integer"},
      {"float for int", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 2.5}]}]})",
       "field \"count\": expected an integer"},
      {"bad enum", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mood": "Sad"}]}]})",
       "field \"mood\": expected one of Calm, Wild"},
      {"short vector", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "offset": [1, 2]}]}]})",
       "field \"offset\": expected a list of 3 numbers"},
      {"dangling path", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Nowhere/X"}]}]})",
       "object \"A\": component \"Probe\": field \"target\": no object \"Nowhere/X\""},
      {"missing component on ref", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "B"}]}, {"name": "B"}]})",
       "field \"other\": object \"B\" has no Probe"},
      {"dangling path in a nested list",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "levels": [{"objectives": [{"targets": ["Z"]}]}]}]}]})",
       "field \"levels\": no object \"Z\""},
      {"unknown key in a nested struct",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "levels": [{"objectives": [{"kount": 1}]}]}]}]})",
       "field \"levels\": [0]: field \"objectives\": [0]: field \"kount\": unknown field"},
      {"unknown method", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onClick": {"target": "A", "method": "Jump"}}]}]})",
       "field \"onClick\": call \"Jump\": no behaviour on \"A\" has this method"},
      {"method argument of the wrong kind",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onClick": {"target": "A", "method": "SetMode", "arg": "x"}}]}]})",
       "call \"SetMode\": takes an int, given a string"},
      {"missing template", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "Nope"}]}]})",
       "field \"spawn\": templates/Nope.json: no such template"},
      {"unsafe template name", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "../x"}]}]})",
       "\"../x\" is not a template name"},
      {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", "object \"A\": \"colour\": unknown key"},
      {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})", "object \"A\": \"layer\": a layer is 0..31"},
      {"component without type", R"({"objects": [{"name": "A", "components": [{"count": 1}]}]})",
       "object \"A\": a component is an object with a \"type\""},
  };
  // Put in the world first, so the check after the loop can show that a load which fails has not
  // replaced anything.
  Activate(R"({"objects": [{"name": "Survivor"}]})");
  for (const ErrorRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto r = Load(row.text);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(row.message), std::string::npos) << r.error();
  }
  EXPECT_NE(world.FindByName("Survivor"), nullptr) << "failed loads leave the running scene alone";
}

TEST_F(LoaderTest, TemplatesSpawnCopiesWithTheirOwnReferences) {
  auto tpl = loader.LoadTemplate("Bottle");
  ASSERT_TRUE(tpl) << tpl.error();
  EXPECT_EQ((*tpl)->prototype->Get<Probe>()->spawn.get(), tpl->get()) << "a template may name itself";
  // The two copies differ in place and turn, so that values leaking from one into the other would
  // show.
  auto* a = world.Spawn(**tpl, {5, 0, 0}, eng::Euler({0, 90, 0}));
  auto* b = world.Spawn(**tpl, {-5, 0, 0}, {1, 0, 0, 0});
  auto* pa = a->Get<Probe>();
  auto* pb = b->Get<Probe>();
  // The prototype's reference to its own child must be redirected in each copy, or both bottles
  // would point at the same Neck.
  EXPECT_EQ(pa->target.get(), a->Find("Neck"));
  EXPECT_EQ(pb->target.get(), b->Find("Neck"));
  EXPECT_EQ(pa->self.get(), a);
  EXPECT_EQ(pa->count, 2);
  EXPECT_EQ(a->tag(), "Targett");
  EXPECT_EQ(a->layer(), 1);
  // Neck ends one unit above the spawn point, where the quarter turn about y leaves it.
  glm::vec3 neck = a->Find("Neck")->transform().position();
  EXPECT_NEAR(glm::distance(neck, glm::vec3(5, 1, 0)), 0.0f, 1e-5f);
  EXPECT_TRUE(pa->isActiveAndEnabled());
  // The second load must return the very same template object, not an equal one.
  EXPECT_EQ(loader.LoadTemplate("Bottle")->get(), tpl->get()) << "templates load once";
  world.Remove(*a);
  // A frame is run after Remove so that the removal has gone through before the other copy is
  // looked at.
  testing_support::Frame(world);
  EXPECT_NE(pb->target.get(), nullptr) << "removing one copy leaves the other whole";
}

// A scene names many templates and spawns few: the ones it names are built on their first spawn, and a
// template builds the ones it names with itself.
class TemplateBuildTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { eng::Types::Register<Probe>(); }
  // The stream is a temporary, closed at the end of its statement, so the file is complete before
  // a loader reads it. Creating a directory that exists already is no error, so a test can write
  // several templates.
  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(assets.File("templates"));
    std::ofstream(assets.File("templates/" + name + ".json")) << text;
  }

  testing_support::LogCapture log;
  testing_support::TempDir assets;
  eng::World world;
  eng::SceneLoader loader{world, assets.path()};
};

TEST_F(TemplateBuildTest, ANamedTemplateIsBuiltOnItsFirstSpawnWithTheTemplatesItNames) {
  Write("Crate", R"({"name": "Crate", "components": [{"type": "Probe", "count": 4, "spawn": "Splinter"}]})");
  Write("Splinter", R"({"name": "Splinter", "components": [{"type": "Probe", "count": 9}]})");
  auto roots = loader.LoadSceneText("scenes/t.json",
                                    R"({"objects": [{"name": "Yard", "components": [{"type": "Probe", "spawn": "Crate"}]}]})");
  ASSERT_TRUE(roots) << roots.error();
  world.ReplaceScene(std::move(*roots));
  // A reference to the field itself, not a copy, and valid as long as Yard stays in the world. The
  // later checks look at the same template object as it goes from named to built.
  const eng::TemplateRef& crate = world.FindByName("Yard")->Get<Probe>()->spawn;
  ASSERT_TRUE(crate);
  EXPECT_EQ(crate->name, "Crate");
  // The reference already counts as set and knows its name; an empty prototype is what marks a
  // template as not yet built.
  EXPECT_EQ(crate->prototype, nullptr) << "not built before it is needed";

  eng::SceneObject* spawned = world.Spawn(*crate, {1, 0, 0}, {1, 0, 0, 0});
  ASSERT_NE(spawned, nullptr);
  Probe* probe = spawned->Get<Probe>();
  EXPECT_EQ(probe->count, 4);
  ASSERT_TRUE(probe->spawn);
  // Spawning Crate must also build Splinter, which only Crate names. Its count of 9 then shows
  // that its own file was read.
  ASSERT_NE(probe->spawn->prototype, nullptr) << "a template's own templates are built with it";
  EXPECT_EQ(probe->spawn->prototype->Get<Probe>()->count, 9);
  // A second spawn from the template that is now built must work as well.
  EXPECT_NE(world.Spawn(*crate, {}, {1, 0, 0, 0}), nullptr);

  auto again = loader.LoadTemplate("Crate");
  ASSERT_TRUE(again) << again.error();
  // LoadTemplate must find the entry the scene made when it named Crate. A second object under
  // that name would leave the two users with separate prototypes.
  EXPECT_EQ(again->get(), crate.get()) << "one template per name, however it was first named";
}

TEST_F(TemplateBuildTest, LoadTemplateBuildsANamedTemplateAtOnceAndReportsItsFault) {
  Write("Good", R"({"name": "Good", "components": [{"type": "Probe", "count": 2}]})");
  // Probe has no field called colour, so this file is valid JSON but cannot be built.
  Write("Bad", R"({"name": "Bad", "components": [{"type": "Probe", "colour": 2}]})");
  auto roots = loader.LoadSceneText("scenes/t.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "spawn": "Good"}]},
    {"name": "B", "components": [{"type": "Probe", "spawn": "Bad"}]}]})");
  ASSERT_TRUE(roots) << roots.error() << ": a fault inside a named template waits for its build";
  // The scene has only named this template so far; asking for it directly builds it without a
  // spawn.
  auto good = loader.LoadTemplate("Good");
  ASSERT_TRUE(good) << good.error();
  ASSERT_NE((*good)->prototype, nullptr);
  EXPECT_EQ((*good)->prototype->Get<Probe>()->count, 2);
  auto bad = loader.LoadTemplate("Bad");
  ASSERT_FALSE(bad);
  // The message starts with the template's own file and not with the scene that named it, so it
  // leads to the place to edit.
  EXPECT_NE(bad.error().find("templates/Bad.json: object \"Bad\": component \"Probe\": field \"colour\": unknown field"),
            std::string::npos)
      << bad.error();
}

TEST_F(TemplateBuildTest, ANamedTemplateThatFailsToBuildSpawnsNothingAndSaysWhy) {
  // Two different failures: this file parses but has a value of the wrong type, while the next one
  // stops in the middle of its JSON.
  Write("Broken", R"({"name": "Broken", "components": [{"type": "Probe", "count": "many"}]})");
  Write("Garbled", R"({"name": )");
  auto roots = loader.LoadSceneText("scenes/t.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "spawn": "Broken"}]},
    {"name": "B", "components": [{"type": "Probe", "spawn": "Garbled"}]}]})");
  ASSERT_TRUE(roots) << roots.error();
  world.ReplaceScene(std::move(*roots));
  for (const char* name : {"A", "B"}) {
    const eng::TemplateRef& tpl = world.FindByName(name)->Get<Probe>()->spawn;
    ASSERT_TRUE(tpl);
    EXPECT_EQ(world.Spawn(*tpl, {}, {1, 0, 0, 0}), nullptr) << name;
    // Spawned twice on purpose: the second failure must be as quiet as the counts below require.
    EXPECT_EQ(world.Spawn(*tpl, {}, {1, 0, 0, 0}), nullptr) << name << ", again";
  }
  // Counts the log lines that contain the text; the comparison adds 1 or 0 for each line.
  auto count = [&](const std::string& part) {
    int n = 0;
    for (auto& l : log.lines) n += l.find(part) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count("templates/Broken.json: object \"Broken\": component \"Probe\": field \"count\": expected an integer"), 1)
      << "the fault is told once";
  EXPECT_EQ(count("templates/Garbled.json: bad JSON"), 1);
  // The roots are A and B from the scene itself, so a failed spawn has left no half-built object
  // behind.
  EXPECT_EQ(world.roots().size(), 2u) << "nothing was spawned";
  EXPECT_FALSE(loader.LoadTemplate("Broken")) << "a later load reads the file again and fails again";
}

TEST_F(LoaderTest, LateReferencesResolveAgainstSpawnedObjects) {
  Activate(R"({"objects": [{"name": "Objectives", "components": [{"type": "Probe",
    "levels": [{"objectives": [{"count": 2, "targets": ["*/Group/Bottle 2", "*/Nothing"]}]}]}]}]})");
  auto& targets = world.FindByName("Objectives")->Get<Probe>()->levels[0].objectives[0].targets;
  EXPECT_FALSE(targets[0]) << "nothing spawned yet";
  auto group = loader.LoadTemplate("Group");
  ASSERT_TRUE(group) << group.error();
  auto* spawned = world.Spawn(**group, {}, {1, 0, 0, 0});
  // The same reference that read as null before the spawn now finds the child of the new object,
  // with no reload in between.
  EXPECT_EQ(targets[0].get(), spawned->Find("Bottle 2"));
  // Read twice on purpose, so that the count below can tell one report from one per read.
  EXPECT_FALSE(targets[1]);
  EXPECT_FALSE(targets[1]);
  int reports = 0;
  // Compares the whole line, so an added prefix or another wording would also fail the test.
  for (auto& l : log.lines) reports += l == "late reference \"*/Nothing\" matches no object";
  EXPECT_EQ(reports, 1) << "a missing late reference is logged once";
  world.Remove(*spawned);
  testing_support::Frame(world);
  EXPECT_FALSE(targets[0]) << "a resolved late reference reads as null once its target is removed";
}

TEST_F(LoaderTest, DumpListsObjectsInTreeOrderWithDumpedFields) {
  Activate(R"({"objects": [{"name": "Level", "children": [{"name": "Bottle 1", "tag": "Targett", "position": [1, 2, 3],
    "components": [{"type": "Probe", "count": 3}]}, {"name": "Off", "active": false}]}]})");
  eng::Json dump = eng::DumpScene(world, "GamePlay 7");
  EXPECT_EQ(dump["scene"], "GamePlay 7");
  auto& objects = dump["objects"];
  // Level, then its children Bottle 1 and Off: parents come before children, and an inactive
  // object is listed too.
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[1]["path"], "Level/Bottle 1");
  EXPECT_EQ(objects[1]["tag"], "Targett");
  EXPECT_EQ(objects[1]["position"], eng::Json::parse("[1.0, 2.0, 3.0]"));
  // Transform is listed although the file does not mention it, as an object has one from the
  // start.
  EXPECT_EQ(objects[1]["components"], eng::Json::parse(R"(["Transform", "Probe"])"));
  // A dumped field stands directly in the object's entry, not under its component.
  EXPECT_EQ(objects[1]["count"], 3);
  EXPECT_EQ(objects[2]["active"], false);
  EXPECT_EQ(objects[0]["tag"], "");
}

}  // namespace

namespace {

// One object per level, each the only child of the one above.
std::string Chain(int levels) {
  // Built with loops and not by recursion, so that 10000 levels put no strain on the test itself.
  // Chain(3) writes two openings, the innermost object and two closings; Chain(1) is a single
  // object.
  std::string text;
  for (int i = 1; i < levels; ++i) text += R"({"name": "L", "children": [)";
  text += R"({"name": "L"})";
  for (int i = 1; i < levels; ++i) text += "]}";
  return text;
}

TEST_F(LoaderTest, NestingIsCappedWithAClearErrorAndTheCapLoads) {
  // One level past the cap checks the exact limit. The 10000 levels check that the depth is
  // refused while going down, before recursion could use up the stack.
  for (int levels : {eng::SceneLoader::kMaxDepth + 1, 10000}) {
    SCOPED_TRACE(levels);
    auto scene = Load(R"({"objects": [)" + Chain(levels) + "]}");
    ASSERT_FALSE(scene);
    // rfind with position 0 can match only at the start, so this asks whether the error begins
    // with that text.
    EXPECT_EQ(scene.error().rfind("scenes/t.json: object \"L/L/L", 0), 0u) << scene.error();
    EXPECT_NE(scene.error().find("children nested deeper than 256 levels"), std::string::npos) << scene.error();
    // Templates go through the same cap, with their own file name in the error.
    auto tpl = loader.LoadTemplateText("Deep", Chain(levels));
    ASSERT_FALSE(tpl);
    EXPECT_NE(tpl.error().find("templates/Deep.json: object"), std::string::npos) << tpl.error();
  }

  const int cap = eng::SceneLoader::kMaxDepth;
  Activate(R"({"objects": [)" + Chain(cap) + "]}");
  eng::Json dump = eng::DumpScene(world, "Deep");
  ASSERT_EQ(dump["objects"].size(), static_cast<size_t>(cap));
  // The deepest path is one letter for each level with slashes between: 256 + 255 = 511, which is
  // 2 * 256 - 1. It is written out whole, not shortened as in errors.
  EXPECT_EQ(dump["objects"].back()["path"].get<std::string>().size(), static_cast<size_t>(cap * 2 - 1));
  auto tpl = loader.LoadTemplateText("Deep", Chain(cap));
  ASSERT_TRUE(tpl) << tpl.error();
  // Copying and removing recurse through the tree as well, so both have to manage the deepest
  // template that loads.
  for (int i = 0; i < 3; ++i) world.Remove(*world.Spawn(**tpl, {}, {1, 0, 0, 0}));
  testing_support::Frame(world);
  // Back to the scene's own chain: the removed copies have left nothing behind.
  EXPECT_EQ(eng::DumpScene(world, "Deep")["objects"].size(), static_cast<size_t>(cap));
}

TEST_F(LoaderTest, ErrorsQuoteAHugeTokenShort) {
  struct HugeRow {
    const char* name;
    std::string text;
    const char* message;
  };
  // About a million characters. Each row puts it, or a number of that length, in another place
  // from which an error might quote it.
  const std::string huge(1 << 20, 'x');
  const HugeRow rows[] = {
      {"unknown top key", R"({"objects": [], ")" + huge + R"(": 1})", "unknown key \"xxx"},
      {"object name", R"({"objects": [{"name": ")" + huge + R"(", "colour": 1}]})", "object \"xxx"},
      {"unknown object key", R"({"objects": [{"name": "A", ")" + huge + R"(": 1}]})", "unknown key"},
      {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": ")" + huge + R"("}]}]})",
       "unknown component \"xxx"},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", ")" + huge + R"(": 1}]}]})",
       "field \"xxx"},
      {"dangling path", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": ")" + huge + R"("}]}]})",
       "no object \"xxx"},
      {"unknown method",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onClick": {"target": "A", "method": ")" + huge +
           R"("}}]}]})",
       "call \"xxx"},
      {"number too large", R"({"objects": [1e)" + std::string(1 << 20, '9') + "]}", "bad JSON"},
  };
  for (const HugeRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto r = Load(row.text);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(row.message), std::string::npos) << r.error().substr(0, 300);
    // Room for the prefix and a shortened token. The failure text is cut as well, so that a broken
    // limit does not flood the test output.
    EXPECT_LT(r.error().size(), 400u) << r.error().substr(0, 300);
  }
  // Here the oversized text is the scene's name, which is refused by another route than the text
  // of a file.
  auto name = loader.LoadScene(huge);
  ASSERT_FALSE(name);
  EXPECT_LT(name.error().size(), 200u);
}

TEST_F(LoaderTest, ASceneFileChangedBetweenLoadsIsReadAnew) {
  testing_support::TempDir assets;
  std::filesystem::create_directory(std::filesystem::path(assets.path()) / "scenes");
  auto write = [&](const std::string& text) {
    // The old content is cut off first, and the temporary stream is closed before the next load,
    // which therefore sees exactly the new text.
    std::ofstream(std::filesystem::path(assets.path()) / "scenes" / "Range.json", std::ios::trunc) << text;
  };
  // A single loader serves the whole test; a new one for each load could not show whether old
  // content is kept.
  eng::SceneLoader fromDisk{world, assets.path()};
  // Gives the first root's name, an empty string for a scene without objects, or the error with a
  // prefix, so each step below is a single comparison. The loaded objects are dropped on return
  // and never enter the world.
  auto rootName = [&]() -> std::string {
    auto roots = fromDisk.LoadScene("Range");
    if (!roots) return "error: " + roots.error();
    return roots->empty() ? "" : roots->front()->name();
  };
  write(R"({"objects": [{"name": "First"}]})");
  EXPECT_EQ(rootName(), "First");
  EXPECT_EQ(rootName(), "First") << "the same file loads the same again";
  write(R"({"objects": [{"name": "Second"}]})");
  EXPECT_EQ(rootName(), "Second");
  write(R"({"objects": [)");
  EXPECT_NE(rootName().find("scenes/Range.json: bad JSON"), std::string::npos) << "a broken file is not the last good one";
  // A failed load must not stick either: once the file is mended, the next load succeeds.
  write(R"({"objects": [{"name": "Third"}]})");
  EXPECT_EQ(rootName(), "Third");
  std::filesystem::remove(std::filesystem::path(assets.path()) / "scenes" / "Range.json");
  // With the file gone the loader must report that, and not serve the scene it read last.
  EXPECT_NE(rootName().find("no such scene"), std::string::npos);
}

}  // namespace
