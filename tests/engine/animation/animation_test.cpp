// Animator: tracks pose objects over clip time, hold and loop, events by name, speed and time scale,
// mistakes logged once, and animators written in scene files.
#include "engine/animation/animation.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/scene/loader.h"
#include "tests/common/frames.h"
#include "tests/common/support.h"

namespace {

using eng::AnimationKey;
using eng::TrackProperty;
using testing_support::Frame;
using testing_support::Frames;

// Receives animation events.
class Stagehand : public eng::Behaviour {
  ENG_CLASS(Stagehand)
  std::vector<uint64_t> hitFrames;
  // Frame numbers rather than a bare count, so a test can tell in which frame an event fired as
  // well as how often.
  std::vector<uint64_t> addFrames;
  // Sum of the arguments received; a lost or altered argument shows here even when the number of
  // calls is right.
  int total = 0;
  void Hit() { hitFrames.push_back(clock().frame); }
  void Add(int n) {
    total += n;
    addFrames.push_back(clock().frame);
  }
  // Events name their method by these strings, so a method has to be listed here before an
  // animation event can reach it.
  static void Reflect(eng::ClassBuilder<Stagehand>& c) {
    c.Method("Hit", &Stagehand::Hit);
    c.Method("Add", &Stagehand::Add);
  }
};

// Takes the property first, while AnimationTrack is initialised with the path first; the helper
// swaps the two.
eng::AnimationTrack Track(TrackProperty property, std::string path, std::vector<AnimationKey> keys) {
  return {std::move(path), property, std::move(keys)};
}

// A one second slide of the object along +X, from 0 to 10.
eng::AnimationState Slide(std::string name = "Move", bool loop = false) {
  eng::AnimationState s;
  s.name = std::move(name);
  s.clip.loop = loop;
  // The empty path means the animator's own object. With these keys x is ten times the clip time,
  // so 0.25 s gives 2.5; most expected positions below follow from that.
  s.clip.tracks = {Track(TrackProperty::Position, "", {{0, {0, 0, 0, 0}}, {1, {10, 0, 0, 0}}})};
  return s;
}

// The log is declared before the world, so it is built first and destroyed last, and can still
// take messages while the world is torn down.
class AnimationTest : public ::testing::Test {
 protected:
  // The world owns the new object and its animator; the returned pointer is valid only as long as
  // they live. Nothing plays until the test calls Play.
  eng::Animator* Make(std::vector<eng::AnimationState> states) {
    auto* a = world.Create("Rig")->Add<eng::Animator>();
    a->states = std::move(states);
    return a;
  }
  float X(const eng::Animator* a) const { return a->transform().localPosition().x; }

  testing_support::LogCapture log;
  eng::World world;
};

// Expected pose at one moment of the two second clip. Rows go in rising time order, because the
// test plays on from one row to the next.
struct PoseRow {
  float seconds;  // since Play
  glm::vec3 position;
  float yaw;     // degrees
  float scaleX;
};

TEST_F(AnimationTest, TracksPoseTheirTargetsAlongTheKeys) {
  eng::AnimationState s;
  s.name = "Swing";
  s.clip.tracks = {
      Track(TrackProperty::Position, "", {{0, {0, 0, 0, 0}}, {1, {10, 0, 0, 0}}, {2, {10, 5, 0, 0}}}),
      Track(TrackProperty::Rotation, "Arm/Hand", {{0, {0, 0, 0, 0}}, {2, {0, 90, 0, 0}}}),
      Track(TrackProperty::Scale, "Arm/Hand", {{0, {1, 1, 1, 0}}, {2, {3, 1, 1, 0}}}),
  };
  auto* a = Make({s});
  auto* hand = world.Create("Hand", world.Create("Arm", &a->object()));
  // Moved away from the first key on purpose: at the origin, the check after Play would pass even
  // if Play posed nothing.
  a->transform().SetLocalPosition({7, 7, 7});

  a->Play("Swing");
  EXPECT_EQ(a->transform().localPosition(), glm::vec3(0)) << "Play poses the start at once";
  EXPECT_TRUE(a->IsPlaying("Swing"));

  const PoseRow rows[] = {
      {0.25f, {2.5f, 0, 0}, 11.25f, 1.25f},
      {1.0f, {10, 0, 0}, 45, 2},
      {1.5f, {10, 2.5f, 0}, 67.5f, 2.5f},
      {2.0f, {10, 5, 0}, 90, 3},
  };
  float elapsed = 0;
  for (const PoseRow& row : rows) {
    SCOPED_TRACE(row.seconds);
    // The elapsed time carries over between rows, so the row at 1.0 adds three frames to the one
    // already played. Steps of 0.25 are exact in binary, which keeps the comparison exact.
    for (; elapsed < row.seconds; elapsed += 0.25f) Frame(world, 0.25);
    EXPECT_NEAR(glm::distance(a->transform().localPosition(), row.position), 0.0f, 1e-4f);
    // At 0.25 s the clip is an eighth through: 90 degrees / 8 is 11.25, and a scale going from 1
    // to 3 has reached 1.25.
    EXPECT_NEAR(hand->transform().localEulerAngles().y, row.yaw, 1e-2f);
    EXPECT_NEAR(hand->transform().localScale().x, row.scaleX, 1e-4f);
    EXPECT_NEAR(a->normalizedTime(), row.seconds / 2, 1e-5f);
  }
}

struct EndRow {
  bool loop;
  float x;  // after 1.25 s of a 1 s clip
  bool playing;
  float normalizedTime;
};

TEST_F(AnimationTest, ClipsHoldOrLoopAtTheEnd) {
  // Five frames of 0.25 s pass the end by 0.25 s. Holding stays at x 10 and normalized time 1;
  // looping wraps the pose to 2.5, while normalized time goes on counting to 1.25.
  const EndRow rows[] = {{false, 10, false, 1}, {true, 2.5f, true, 1.25f}};
  for (const EndRow& row : rows) {
    SCOPED_TRACE(row.loop ? "loop" : "hold");
    eng::World w;
    auto* a = w.Create("Rig")->Add<eng::Animator>();
    a->states = {Slide("Move", row.loop)};
    a->Play("Move");
    Frames(w, 5, 0.25);
    EXPECT_NEAR(a->transform().localPosition().x, row.x, 1e-4f);
    EXPECT_EQ(a->IsPlaying("Move"), row.playing);
    EXPECT_NEAR(a->normalizedTime(), row.normalizedTime, 1e-5f);
    EXPECT_EQ(a->current(), &a->states[0]) << "a held state stays the current one";
  }

  auto* a = Make({Slide()});
  a->Play("Move");
  Frames(world, 5, 0.25);
  // Places the object by hand after the end; a clip that still posed would pull x back to 10 in
  // the next frame.
  a->transform().SetLocalPosition({0, 3, 0});
  Frame(world, 0.25);
  EXPECT_EQ(a->transform().localPosition(), glm::vec3(0, 3, 0)) << "a finished clip no longer poses";
}

TEST_F(AnimationTest, ActiveKeysStepAndColoursBlend) {
  eng::AnimationState s;
  s.name = "Blink";
  s.clip.tracks = {
      Track(TrackProperty::Active, "Light", {{0, {0, 0, 0, 0}}, {0.5f, {1, 0, 0, 0}}, {1, {0, 0, 0, 0}}}),
      Track(TrackProperty::Color, "Light", {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 0}}}),
  };
  auto* a = Make({s});
  auto* light = world.Create("Light", &a->object());
  EXPECT_FALSE(a->ColorOf("Light")) << "no colour before a colour track ran";

  a->Play("Blink");
  // The flag steps at its keys: still off at 0.25 s, on from 0.5 s, off again at 1 s. The light is
  // inactive after the first frame and still gets switched on, so an inactive target keeps being
  // posed.
  const bool active[] = {false, true, true, false};  // after each quarter second
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Frame(world, 0.25);
    EXPECT_EQ(light->activeSelf(), active[i]);
  }
  // The light has no component that takes a colour; the animator keeps the value under the track's
  // path, and it stays at the last key once the clip has ended.
  EXPECT_EQ(a->ColorOf("Light"), (eng::Color{1, 1, 1, 0}));
  EXPECT_FALSE(a->ColorOf("")) << "colours belong to the path their track names";

  // Playing a finished state starts it over, so two frames lead to 0.5 s, where both red and alpha
  // are halfway.
  a->Play("Blink");
  Frames(world, 2, 0.25);
  auto half = a->ColorOf("Light");
  ASSERT_TRUE(half);
  EXPECT_NEAR(half->r, 0.5f, 1e-5f);
  EXPECT_NEAR(half->a, 0.5f, 1e-5f);
}

// What takes an animated colour on the target gets it; other components are left alone.
class Lamp : public eng::Behaviour, public eng::AnimatedColor {
  ENG_CLASS(Lamp)
  eng::Color color{0.2f, 0.2f, 0.2f, 1};
  // The animator reaches the lamp through this interface, so the colour field needs no entry in
  // Reflect.
  void SetAnimatedColor(const eng::Color& c) override { color = c; }
  static void Reflect(eng::ClassBuilder<Lamp>&) {}
};

TEST_F(AnimationTest, ColourTracksSetTheColourOfWhatTakesOne) {
  eng::AnimationState s;
  s.name = "Fade";
  s.clip.tracks = {Track(TrackProperty::Color, "", {{0, {0, 0, 0, 0}}, {1, {0, 0, 0, 1}}})};
  auto* a = Make({s});
  auto* lamp = a->object().Add<Lamp>();
  a->Play("Fade");
  Frames(world, 2, 0.25);
  // Alpha is halfway after 0.5 s. Red began at 0.2, so a zero shows that the track replaced the
  // lamp's own colour.
  EXPECT_NEAR(lamp->color.a, 0.5f, 1e-5f);
  EXPECT_NEAR(lamp->color.r, 0.0f, 1e-5f);
  Frames(world, 4, 0.25);
  EXPECT_EQ(lamp->color, (eng::Color{0, 0, 0, 1})) << "held at the last key";
}

TEST_F(AnimationTest, EventsCallMethodsByNameOncePerLoop) {
  eng::AnimationState s = Slide("Move", true);
  // The event at 0.5 is listed before the one at 0; both are still expected at their own times.
  s.clip.events = {{0.5f, "Hit", {}}, {0, "Add", {3}}};
  auto* a = Make({s});
  auto* listener = a->object().Add<Stagehand>();

  a->Play("Move");
  EXPECT_TRUE(listener->addFrames.empty()) << "events wait for the clip to advance";
  Frames(world, 20, 0.125);  // 2.5 s in frames of exact binary length
  // Clip time reaches 0.5 in frames 4, 12 and 20; the loop starts again at frames 8 and 16.
  EXPECT_EQ(listener->hitFrames, (std::vector<uint64_t>{4, 12, 20}));
  // The event at time 0 fires in the first frame after Play. Frames 8 and 16 end exactly on 1 s
  // and 2 s, and reaching the end exactly already counts as the start of the next loop.
  EXPECT_EQ(listener->addFrames, (std::vector<uint64_t>{1, 8, 16}));
  // Three calls with the argument 3 make 9.
  EXPECT_EQ(listener->total, 9) << "the argument reaches the method";

  a->object().SetActive(false);
  Frames(world, 8, 0.125);
  EXPECT_EQ(listener->hitFrames.size(), 3u) << "an inactive animator fires nothing";
}

TEST_F(AnimationTest, AnEventCanSwitchTheState) {
  eng::AnimationState open = Slide("Open");
  // Both events sit at the clip's last moment. The first calls the animator's own Play by name,
  // and the second must then be dropped although its time has been reached too.
  open.clip.events = {{1, "Play", {std::string("Idle")}}, {1, "Hit", {}}};
  eng::AnimationState idle;
  idle.name = "Idle";
  idle.clip.loop = true;
  idle.clip.tracks = {Track(TrackProperty::Position, "", {{0, {0, 1, 0, 0}}, {1, {0, 2, 0, 0}}})};
  auto* a = Make({open, idle});
  auto* listener = a->object().Add<Stagehand>();

  a->Play("Open");
  Frames(world, 4, 0.25);
  EXPECT_TRUE(a->IsPlaying("Idle"));
  EXPECT_EQ(a->transform().localPosition(), glm::vec3(0, 1, 0)) << "the new state posed its start";
  EXPECT_TRUE(listener->hitFrames.empty()) << "events after the switch belong to the old clip";
  Frame(world, 0.25);
  // Idle starts from its own time zero: y goes from 1 to 2 in one second, so one frame of 0.25 s
  // gives 1.25.
  EXPECT_NEAR(a->transform().localPosition().y, 1.25f, 1e-5f);
}

struct SpeedRow {
  const char* name;
  float speed;
  // Chooses how the speed is set: through SetSpeed, or by writing the state's field before Play.
  bool bySetSpeed;
  int quarterFrames;  // frames of 0.25 s
  float x;
  bool playing;
};

TEST_F(AnimationTest, SpeedScalesClipTime) {
  // Clip time is frames times 0.25 times speed: four frames at 0.5 give 0.5 s and x 5. A negative
  // speed does not run backwards; the clip stays at its start and still counts as playing.
  const SpeedRow rows[] = {
      {"speed 2 ends a 1 s clip in 0.5 s", 2, false, 2, 10, false},
      {"speed 2 is halfway after 0.25 s", 2, false, 1, 5, true},
      {"SetSpeed does the same", 2, true, 2, 10, false},
      {"speed 0.5", 0.5f, false, 4, 5, true},
      {"negative speed stands still", -1, false, 4, 0, true},
  };
  for (const SpeedRow& row : rows) {
    SCOPED_TRACE(row.name);
    eng::World w;
    auto* a = w.Create("Rig")->Add<eng::Animator>();
    a->states = {Slide()};
    if (row.bySetSpeed)
      EXPECT_TRUE(a->SetSpeed("Move", row.speed));
    else
      a->states[0].speed = row.speed;
    a->Play("Move");
    Frames(w, row.quarterFrames, 0.25);
    EXPECT_NEAR(a->transform().localPosition().x, row.x, 1e-4f);
    EXPECT_EQ(a->IsPlaying("Move"), row.playing);
  }
  // An unknown state name is reported by the return value.
  EXPECT_FALSE(Make({Slide()})->SetSpeed("Nope", 2));
}

TEST_F(AnimationTest, UnscaledStatesPlayAtTimeScaleZero) {
  eng::AnimationState menu = Slide("Menu");
  menu.unscaledTime = true;
  // Both animators live in one world and get the same frames, so the difference in their x comes
  // from unscaledTime alone.
  auto* paused = Make({menu});
  auto* scaled = world.Create("Scaled")->Add<eng::Animator>();
  scaled->states = {Slide()};
  world.clock.SetScale(0);
  paused->Play("Menu");
  scaled->Play("Move");
  Frames(world, 2, 0.25);
  EXPECT_NEAR(X(paused), 5, 1e-4f);
  EXPECT_EQ(X(scaled), 0);
  // The paused one has had 0.75 s of real time by the end and stands at 7.5. The scaled one stood
  // at 0 and now gains 0.25 s times 2, so it stands at 5.
  world.clock.SetScale(2);
  Frame(world, 0.25);
  EXPECT_NEAR(X(paused), 7.5f, 1e-4f) << "real time ignores the scale both ways";
  EXPECT_NEAR(X(scaled), 5, 1e-4f);
}

struct AheadRow {
  const char* name;
  bool loop;
  float speed;
  float playedSeconds;
  // Counted in seconds of play, not of clip time; the state's speed is applied on top. A negative
  // value looks back.
  float aheadSeconds;
  float x;  // the slide's x there
};

TEST_F(AnimationTest, SampleAheadPredictsThePoseTheClipWillHave) {
  // Times add up before they wrap: 0.25 + 3.5 is 3.75, which is 0.75 into a loop, so x is 7.5.
  // Looking back, 0.25 - 0.5 is -0.25, which wraps to 0.75 as well. At speed 2, 0.25 s played and
  // 0.125 s ahead make 0.5 + 0.25.
  const AheadRow rows[] = {
      {"ahead within the clip", false, 1, 0.25f, 0.5f, 7.5f},
      {"a loop wraps", true, 1, 0.5f, 0.75f, 2.5f},
      {"a loop wraps many times", true, 1, 0.25f, 3.5f, 7.5f},
      {"looking back wraps too", true, 1, 0.25f, -0.5f, 7.5f},
      {"a held clip stays at its end", false, 1, 0.5f, 2, 10},
      {"speed counts", true, 2, 0.25f, 0.125f, 7.5f},
      {"now is the pose it has", false, 1, 0.5f, 0, 5},
  };
  for (const AheadRow& row : rows) {
    SCOPED_TRACE(row.name);
    eng::World w;
    auto* a = w.Create("Rig")->Add<eng::Animator>();
    a->states = {Slide("Move", row.loop)};
    a->states[0].speed = row.speed;
    a->Play("Move");
    // The cast cuts off fractions, so the times in a row have to be multiples of 0.125.
    Frames(w, static_cast<int>(row.playedSeconds / 0.125f), 0.125);
    auto ahead = a->SampleAhead("", TrackProperty::Position, row.aheadSeconds);
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->x, row.x, 1e-4f);
    // The prediction is what playing on shows.
    if (row.aheadSeconds > 0) {
      // Plays on in the same world, so this also shows that sampling ahead did not move the clip
      // itself.
      Frames(w, static_cast<int>(row.aheadSeconds / 0.125f), 0.125);
      EXPECT_NEAR(X(a), row.x, 1e-4f);
    }
  }
  auto* a = Make({Slide()});
  EXPECT_FALSE(a->SampleAhead("", TrackProperty::Position, 0)) << "nothing plays";
  a->Play("Move");
  // The result is empty too when no track of the playing state has both the path and the property
  // asked for.
  EXPECT_FALSE(a->SampleAhead("", TrackProperty::Rotation, 0));
  EXPECT_FALSE(a->SampleAhead("Child", TrackProperty::Position, 0));
}

TEST_F(AnimationTest, MistakesAreLoggedOnceAndChangeNothing) {
  eng::AnimationState s = Slide("Move", true);
  // A track whose target does not exist, next to the sound slide; the slide has to keep working
  // beside it.
  s.clip.tracks.push_back(Track(TrackProperty::Scale, "Missing", {{0, {2, 2, 2, 0}}}));
  s.clip.events = {{0.5f, "Nobody", {}}};
  auto* a = Make({s});
  a->Play("Move");
  Frame(world, 0.25);
  a->Play("Nope");
  a->Play("Nope");
  EXPECT_TRUE(a->IsPlaying("Move")) << "an unknown state leaves the current one playing";
  EXPECT_NEAR(a->normalizedTime(), 0.25f, 1e-5f);
  // Twelve frames take clip time from 0.25 to 3.25 s. The event at 0.5 is passed three times and
  // the missing target is met in frame after frame, yet each message may appear once.
  Frames(world, 12, 0.25);

  // Counts log lines, not occurrences: a line that contains the text adds one.
  auto count = [this](const std::string& text) {
    int n = 0;
    for (auto& l : log.lines) n += l.find(text) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count("Rig: Animator: no state \"Nope\""), 1);
  EXPECT_EQ(count("no object \"Missing\" below it"), 1);
  EXPECT_EQ(count("animation event \"Nobody\" reached nothing"), 1);
  // 3.25 s is 0.25 into the fourth loop, hence 2.5.
  EXPECT_NEAR(X(a), 2.5f, 1e-4f) << "the other tracks still pose";
}

class AnimationSceneTest : public AnimationTest {
 protected:
  // The scene text names its components by type, so Animator and Stagehand have to be registered
  // before the first Load; once for the suite is enough.
  static void SetUpTestSuite() {
    eng::RegisterAnimationTypes();
    eng::Types::Register<Stagehand>();
  }
  eng::Result<eng::ObjectList> Load(const std::string& text) { return loader.LoadSceneText("scenes/t.json", text); }
  // Built on the fixture's world, which exists by now because it belongs to the base class.
  eng::SceneLoader loader{world, TR_TEST_ASSETS_DIR};
};

// Open lasts 2 s of clip time and runs at speed 2, so it takes one real second. Shut leaves out
// the length, and its track has no path, so it scales the door itself. Colour keys come in both
// forms, a hex string and a list of four numbers.
constexpr const char* kDoorScene = R"({"objects": [{"name": "Door", "children": [{"name": "Panel"}, {"name": "Lamp"}],
  "components": [{"type": "Stagehand"}, {"type": "Animator", "defaultState": "Open", "states": [
    {"name": "Open", "speed": 2, "clip": {"length": 2, "tracks": [
      {"path": "Panel", "property": "Position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 4, 0]}]},
      {"path": "Panel", "property": "Rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 90, 0]}]},
      {"path": "Lamp", "property": "Active", "keys": [{"time": 0, "value": false}, {"time": 1, "value": true}]},
      {"path": "Lamp", "property": "Color", "keys": [{"time": 0, "value": "#ff0000"}, {"time": 2, "value": [0, 0, 1, 1]}]}],
      "events": [{"time": 1, "method": "Add", "arg": 4}]}},
    {"name": "Shut", "unscaledTime": true, "clip": {"loop": true, "tracks": [
      {"property": "Scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [2, 2, 2]}]}]}}]}]}]})";

TEST_F(AnimationSceneTest, AnimatorsLoadFromSceneFiles) {
  auto roots = Load(kDoorScene);
  ASSERT_TRUE(roots) << roots.error();
  // The load hands over loose objects; they have to be moved into the world before FindByName can
  // see them.
  world.ReplaceScene(std::move(*roots));
  auto* door = world.FindByName("Door");
  auto* a = door->Get<eng::Animator>();
  auto* panel = door->Find("Panel");
  auto* lamp = door->Find("Lamp");
  ASSERT_EQ(a->states.size(), 2u);
  EXPECT_TRUE(a->states[1].unscaledTime);
  EXPECT_EQ(a->states[1].clip.Duration(), 1) << "a clip without a length lasts until its last key";
  EXPECT_TRUE(a->IsPlaying("Open")) << "the default state plays on enable";
  // No frame has run yet: enabling alone played the state and posed its start, where the lamp is
  // off.
  EXPECT_FALSE(lamp->activeSelf());

  Frames(world, 2, 0.25);  // clip time 1 at speed 2
  EXPECT_NEAR(panel->transform().localPosition().y, 2, 1e-4f);
  EXPECT_NEAR(panel->transform().localEulerAngles().y, 45, 1e-2f);
  EXPECT_TRUE(lamp->activeSelf());
  EXPECT_EQ(door->Get<Stagehand>()->total, 4);
  auto lampColor = a->ColorOf("Lamp");
  ASSERT_TRUE(lampColor);
  // Halfway from red to blue at clip time 1 of 2, which leaves both at 0.5.
  EXPECT_NEAR(lampColor->r, 0.5f, 1e-5f);
  EXPECT_NEAR(lampColor->b, 0.5f, 1e-5f);

  EXPECT_TRUE(a->Call("Play", std::string("Shut"))) << "Play is callable by name";
  Frame(world, 0.5);  // capped at 1/3 s of real time
  // With the frame capped at 1/3 s, the scale has gone a third of the way from 1 to 2.
  EXPECT_NEAR(door->transform().localScale().x, 1 + 1.0f / 3, 1e-4f);

  auto* copy = world.Clone(*door);
  auto* b = copy->Get<eng::Animator>();
  ASSERT_EQ(b->states.size(), 2u);
  EXPECT_TRUE(b->IsPlaying("Open")) << "a clone starts from its own default state";
  // Four frames at speed 2 bring the clone to its clip's end at 2 s, where the panel's y is 4. The
  // original plays Shut, which has no panel track, so its panel stays at 2 unless the clone moves
  // it.
  Frames(world, 4, 0.25);
  EXPECT_NEAR(copy->Find("Panel")->transform().localPosition().y, 4, 1e-4f);
  EXPECT_NEAR(panel->transform().localPosition().y, 2, 1e-4f) << "the original's panel is not the clone's";

  // What the animator dumps loads back to the same thing.
  const eng::FieldInfo* field = a->Class().FindField("states");
  eng::Json states = field->Dump(static_cast<eng::Component*>(a));
  eng::Json text = eng::Json::parse(R"({"objects": [{"name": "Again", "components": [{"type": "Animator"}]}]})");
  // Puts the dumped states into a bare animator, so the second load gets them from the dump alone.
  text["objects"][0]["components"][0]["states"] = states;
  auto again = Load(text.dump());
  ASSERT_TRUE(again) << again.error();
  auto* reloaded = (*again)[0]->Get<eng::Animator>();
  // Compares the two dumps instead of the states themselves, so just what the dump writes is
  // covered.
  EXPECT_EQ(field->Dump(static_cast<eng::Component*>(reloaded)), states);
}

struct ErrorRow {
  const char* name;
  // Pasted right after the component's type and a comma, so it is a bare list of fields without
  // braces around it.
  const char* component;  // the Animator's fields
  const char* message;
};

TEST_F(AnimationSceneTest, BadAnimatorsFailToLoadWithTheField) {
  // Each message is a part of the full error. Some rows spell out the path of fields and list
  // indexes, which checks that the error leads to the faulty entry.
  const ErrorRow rows[] = {
      {"unknown property", R"("states": [{"name": "A", "clip": {"tracks": [{"property": "Size", "keys": []}]}}])",
       "field \"states\": [0]: field \"clip\": field \"tracks\": [0]: field \"property\": expected one of Position"},
      {"track without property", R"("states": [{"clip": {"tracks": [{"path": "X"}]}}])", "a track needs a \"property\""},
      {"unknown track field", R"("states": [{"clip": {"tracks": [{"property": "Scale", "curve": 1}]}}])",
       "field \"curve\": unknown field"},
      {"vector key of two numbers",
       R"("states": [{"clip": {"tracks": [{"property": "Position", "keys": [{"time": 0, "value": [1, 2]}]}]}}])",
       "field \"keys\": [0]: field \"value\": expected a list of 3 numbers"},
      {"active key as a number",
       R"("states": [{"clip": {"tracks": [{"property": "Active", "keys": [{"time": 0, "value": 1}]}]}}])",
       "field \"value\": expected true or false"},
      {"colour key as a word",
       R"("states": [{"clip": {"tracks": [{"property": "Color", "keys": [{"time": 0, "value": "red"}]}]}}])",
       "field \"value\": expected a colour"},
      {"key without value", R"("states": [{"clip": {"tracks": [{"property": "Scale", "keys": [{"time": 0}]}]}}])",
       "a key is {\"time\": seconds, \"value\": ...}"},
      {"keys out of order",
       R"("states": [{"clip": {"tracks": [{"property": "Active", "keys": [{"time": 1, "value": true}, {"time": 0.5, "value": false}]}]}}])",
       "field \"keys\": [1]: keys go in time order"},
      {"event argument as a list", R"("states": [{"clip": {"events": [{"time": 0, "method": "Hit", "arg": [1]}]}}])",
       "field \"arg\": an argument is a number, true/false or a string"},
      {"unknown state field", R"("states": [{"name": "A", "loop": true}])", "field \"loop\": unknown field"},
  };
  for (const ErrorRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto r = Load(std::string(R"({"objects": [{"name": "A", "components": [{"type": "Animator", )") + row.component +
                  "}]}]}");
    // Has to stop the test here, since a load that succeeded has no error text for the next check
    // to read.
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(row.message), std::string::npos) << r.error();
  }
}

}  // namespace
