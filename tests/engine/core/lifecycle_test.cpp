// Hook order and the effects of activation, removal and failures made from inside hooks.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"
#include "tests/common/frames.h"
#include "tests/common/support.h"

namespace {

using testing_support::Frame;

// Recorder components append every hook they receive to this one global list, and the tests
// compare it with the exact sequence they expect. The fixture builds detached objects, adds them
// to the world together, runs frames and takes the list after each step. Actions placed inside
// hooks activate, deactivate, spawn or remove objects while the world is in the middle of its own
// pass, which is where the order matters most. Because the list is shared by all objects and
// tests, it has to be emptied before each test.
std::vector<std::string> gEvents;

// Records each hook as "<object>.<hook>" and runs an optional action from inside it.
class Recorder : public eng::Behaviour {
  ENG_CLASS(Recorder)
  std::function<void(Recorder&)> onCreate, onEnable, onFrame;
  void Note(const char* hook) { gEvents.push_back(object().name() + "." + hook); }
  void OnCreate() override {
    // Noted before the action runs, so hooks set off by the action appear after this one in the
    // list.
    Note("OnCreate");
    if (onCreate) onCreate(*this);
  }
  void OnEnable() override {
    Note("OnEnable");
    if (onEnable) onEnable(*this);
  }
  void OnStart() override { Note("OnStart"); }
  void OnFrame() override {
    Note("OnFrame");
    if (onFrame) onFrame(*this);
  }
  void OnFrameEnd() override { Note("OnFrameEnd"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

// Fails in each OnFrame it is given. Its OnDisable leaves a trace, which shows that the world
// switched it off through the normal hook.
class Thrower : public eng::Behaviour {
  ENG_CLASS(Thrower)
  void OnFrame() override { throw std::runtime_error("boom"); }
  void OnDisable() override { gEvents.push_back("Thrower.OnDisable"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gEvents.clear(); }
  // Builds detached objects and adds them as one scene, the way a scene load does.
  Recorder* Make(eng::ObjectList& list, const std::string& name, bool active = true) {
    // No hook runs while the object is detached, so a test can still set the recorder's actions
    // before AddRoots.
    auto o = world.NewDetached(name);
    o->SetActive(active);
    auto* r = o->Add<Recorder>();
    list.push_back(std::move(o));
    return r;
  }
  // Hands over the events and leaves the list empty, so each expectation covers just what happened
  // since the previous Take.
  std::vector<std::string> Take() { return std::exchange(gEvents, {}); }

  testing_support::LogCapture log;
  eng::World world;
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, OrderAcrossObjectsWithActivationInsideCreate) {
  eng::ObjectList list;
  Recorder* a = Make(list, "A");
  Make(list, "B");
  Make(list, "C", false);
  // The second argument makes the lookup include inactive objects; without it C would not be
  // found.
  a->onCreate = [this](Recorder&) { world.FindByName("C", true)->SetActive(true); };
  world.AddRoots(std::move(list));
  // C is created and enabled inside A's OnCreate, so both of its events fall between A.OnCreate
  // and A.OnEnable.
  EXPECT_EQ(Take(), (Events{"A.OnCreate", "C.OnCreate", "C.OnEnable", "A.OnEnable", "B.OnCreate", "B.OnEnable"}));

  Frame(world);
  // Starts follow the order in which the objects were enabled (C, A, B), while the frame hooks
  // follow the order of the objects in the scene (A, B, C).
  EXPECT_EQ(Take(), (Events{"C.OnStart", "A.OnStart", "B.OnStart", "A.OnFrame", "B.OnFrame", "C.OnFrame",
                            "A.OnFrameEnd", "B.OnFrameEnd", "C.OnFrameEnd"}));
}

TEST_F(LifecycleTest, RemovalInsideFrameTakesEffectAtTheEnd) {
  eng::ObjectList list;
  Recorder* a = Make(list, "A");
  Make(list, "B");
  world.AddRoots(std::move(list));
  Frame(world);
  Take();
  eng::Ref<eng::SceneObject> b(world.FindByName("B"));
  a->onFrame = [this](Recorder&) {
    // A's action runs again in the frame after the removal, when the lookup finds nothing, so the
    // result has to be tested.
    if (auto* b = world.FindByName("B")) world.Remove(*b);
  };
  Frame(world);
  // B is removed during A's OnFrame, yet still gets its own OnFrame and OnFrameEnd before it is
  // disabled and destroyed.
  EXPECT_EQ(Take(), (Events{"A.OnFrame", "B.OnFrame", "A.OnFrameEnd", "B.OnFrameEnd", "B.OnDisable", "B.OnDestroy"}));
  EXPECT_FALSE(b) << "a removed object reads as null";
  Frame(world);
  EXPECT_EQ(Take(), (Events{"A.OnFrame", "A.OnFrameEnd"}));
}

TEST_F(LifecycleTest, DeactivationInsideEnableAndLaterReactivation) {
  eng::ObjectList list;
  Recorder* d = Make(list, "D");
  auto* child = d->object().AddChild(world.NewDetached("Child"));
  child->Add<Recorder>();
  int enables = 0;
  d->onEnable = [&enables](Recorder& r) {
    // Only the first enable switches the object off, so the reactivation further down can last.
    if (enables++ == 0) r.object().SetActive(false);
  };
  world.AddRoots(std::move(list));
  EXPECT_EQ(Take(), (Events{"D.OnCreate", "D.OnEnable", "D.OnDisable"}))
      << "the child never became active, so it was never created";
  Frame(world);
  EXPECT_EQ(Take(), Events{}) << "an object switched off in its OnEnable does not start";

  d->object().SetActive(true);
  // D was created the first time round and is only enabled again, while the child becomes active
  // for the first time and is created now.
  EXPECT_EQ(Take(), (Events{"D.OnEnable", "Child.OnCreate", "Child.OnEnable"}));
  Frame(world);
  // D's start was still owed from its first activation and comes here, once it has stayed active
  // until a frame.
  EXPECT_EQ(Take(), (Events{"D.OnStart", "Child.OnStart", "D.OnFrame", "Child.OnFrame", "D.OnFrameEnd",
                            "Child.OnFrameEnd"}));
  d->object().SetActive(false);
  EXPECT_EQ(Take(), (Events{"D.OnDisable", "Child.OnDisable"}));
}

TEST_F(LifecycleTest, SpawnedMidFrameStartsBeforeItsFirstFrame) {
  eng::ObjectList list;
  Recorder* a = Make(list, "A");
  world.AddRoots(std::move(list));
  Frame(world);
  Take();
  bool spawned = false;
  a->onFrame = [this, &spawned](Recorder&) {
    // The flag limits this to one spawn; otherwise each later frame would add another object.
    if (!std::exchange(spawned, true)) world.Create("New")->Add<Recorder>();
  };
  Frame(world);
  EXPECT_EQ(Take(), (Events{"A.OnFrame", "New.OnCreate", "New.OnEnable", "A.OnFrameEnd"}))
      << "a behaviour added during OnFrame waits for its start in the next frame";
  Frame(world);
  EXPECT_EQ(Take(), (Events{"New.OnStart", "A.OnFrame", "New.OnFrame", "A.OnFrameEnd", "New.OnFrameEnd"}));
}

TEST_F(LifecycleTest, EnabledFlagAndRemovingOneBehaviour) {
  auto* o = world.Create("E");
  auto* r = o->Add<Recorder>();
  // Both recorders log under the same object name, so a single entry means that just one of them
  // received the hook.
  auto* other = o->Add<Recorder>();
  Frame(world);
  Take();
  r->SetEnabled(false);
  EXPECT_EQ(Take(), Events{"E.OnDisable"});
  Frame(world);
  EXPECT_EQ(Take(), (Events{"E.OnFrame", "E.OnFrameEnd"})) << "only the enabled one runs";
  r->SetEnabled(true);
  EXPECT_EQ(Take(), Events{"E.OnEnable"});

  eng::Ref<Recorder> gone(other);
  o->RemoveComponent(*other);
  EXPECT_TRUE(gone) << "removal waits for the end of the frame";
  Frame(world);
  EXPECT_FALSE(gone);
  EXPECT_EQ(o->Get<Recorder>(), r);
  // One of the two recorders is gone, so the count of 2 includes a component that the object had
  // from the start.
  EXPECT_EQ(o->components().size(), 2u);
}

TEST_F(LifecycleTest, ThrowingBehaviourIsLoggedAndDisabledWhileTheFrameGoesOn) {
  auto* o = world.Create("T");
  auto* t = o->Add<Thrower>();
  // Created after the thrower, so its OnFrame shows that the pass went on beyond the failure.
  world.Create("R")->Add<Recorder>();
  Frame(world);
  EXPECT_TRUE(log.Has("T: Thrower.OnFrame failed: boom"));
  EXPECT_FALSE(t->enabled());
  auto events = Take();
  EXPECT_NE(std::find(events.begin(), events.end(), "Thrower.OnDisable"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "R.OnFrame"), events.end());
}

TEST_F(LifecycleTest, DelayedRemovalCountsScaledTime) {
  auto* o = world.Create("Late");
  o->Add<Recorder>();
  eng::Ref<eng::SceneObject> ref(o);
  // Half a second is 30 frames at 60 a second. The checks sit at 29 and 31 frames of running time,
  // so rounding at exactly 30 cannot decide the result.
  world.Remove(*o, 0.5f);
  world.clock.SetScale(0);
  testing_support::Frames(world, 120);
  EXPECT_TRUE(ref) << "time stands still at scale 0";
  world.clock.SetScale(1);
  testing_support::Frames(world, 29);
  EXPECT_TRUE(ref);
  testing_support::Frames(world, 2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, LookupsSeeActiveObjectsInTreeOrder) {
  auto* root = world.Create("Root");
  auto* a = world.Create("Item", root);
  auto* b = world.Create("Item", root);
  a->SetTag("Targett");
  b->SetTag("Targett");
  auto* hidden = world.Create("Hidden", root);
  hidden->SetActive(false);
  // Carries the same tag as the two items, so the tag lookups have to leave it out for being
  // inactive.
  hidden->SetTag("Targett");
  EXPECT_EQ(world.FindByName("Item"), a);
  EXPECT_EQ(world.FindByName("Hidden"), nullptr);
  EXPECT_EQ(world.FindByName("Hidden", true), hidden);
  EXPECT_EQ(world.FindByTag("Targett"), a);
  EXPECT_EQ(world.FindAllByTag("Targett"), (std::vector<eng::SceneObject*>{a, b}));
  // A lookup by path finds the inactive object, unlike one by name or tag without the extra
  // argument.
  EXPECT_EQ(world.FindByPath("Root/Hidden"), hidden);
  EXPECT_EQ(root->Find("Item"), a);
  // Children are counted from 0 in the order they were added, and the count below includes the
  // inactive one.
  EXPECT_EQ(root->transform().GetChild(1), &b->transform());
  EXPECT_EQ(root->transform().childCount(), 3);
  hidden->Add<Recorder>();
  EXPECT_EQ(world.FindFirst<Recorder>(), nullptr);
  EXPECT_NE(world.FindFirst<Recorder>(true), nullptr);
  EXPECT_EQ(root->GetAllInChildren<Recorder>(true).size(), 1u);
}

}  // namespace
