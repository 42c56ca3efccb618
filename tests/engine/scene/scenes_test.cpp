// Scene switching: background loads, held activation, reloading a scene, kept objects and failed loads.
#include "engine/scene/scenes.h"

#include <gtest/gtest.h>

#include "tests/common/support.h"

namespace {

// Runs frames by hand around a scene switcher and checks when the old scene goes and the new one
// arrives. Tests start in the scene "First" and request loads either between frames, where the
// switch is immediate, or from a controller's frame hook, where it waits for the end of the frame.
// The results show in the active scene's name, in the state of the load handle, and in this list,
// to which controllers add a line when created or destroyed. The list and the controller's
// instance pointer are static and outlive a single test.
std::vector<std::string> gEvents;

// A controller with a static instance, cleared on destroy only while it still points at itself.
class SceneController : public eng::Behaviour {
  ENG_CLASS(SceneController)
  static inline SceneController* instance = nullptr;
  std::string label;
  // Lets a test run code in the middle of a frame. The lambdas capture test locals by reference,
  // so no frame may run after those locals are gone.
  std::function<void(SceneController&)> onFrame;
  void OnCreate() override {
    instance = this;
    // The label comes from the scene file, so it has to be set before this call for the events to
    // read "create first".
    gEvents.push_back("create " + label);
  }
  void OnDestroy() override {
    // If another controller has already taken over the pointer, clearing it would hide that live
    // one.
    if (instance == this) instance = nullptr;
    gEvents.push_back("destroy " + label);
  }
  void OnFrame() override {
    // Calling an empty std::function throws, and controllers from a newly loaded scene have no
    // hook.
    if (onFrame) onFrame(*this);
  }
  static void Reflect(eng::ClassBuilder<SceneController>& c) { c.Field("label", &SceneController::label); }
};

class ScenesTest : public ::testing::Test {
 protected:
  // The scenes that SetUp loads contain this component, so its type must be known before the first
  // test.
  static void SetUpTestSuite() { eng::Types::Register<SceneController>(); }
  void SetUp() override {
    // Loading "First" below adds its own create event, so a test that compares the whole list
    // clears it again.
    gEvents.clear();
    ASSERT_TRUE(scenes.LoadBuildOrder());
    ASSERT_TRUE(scenes.Load("First"));
  }
  void Frame() {
    world.BeginFrame(1.0 / 60);
    // Marks the stages below as part of a frame, so that a Load called by a component waits for
    // EndFrame instead of removing objects that are still being updated.
    scenes.inFrame = true;
    scenes.BeginFrame();
    world.FixedStage();
    world.FrameStage();
    world.FrameEndStage();
    world.RemovalStage();
    scenes.EndFrame();
    scenes.inFrame = false;
  }

  testing_support::LogCapture log;
  eng::World world;
  // Declared after the world it refers to, so it is destroyed before it.
  eng::Scenes scenes{world, TR_TEST_ASSETS_DIR};
};

TEST_F(ScenesTest, BuildOrderAndTheSceneLine) {
  EXPECT_EQ(scenes.activeName(), "First");
  EXPECT_EQ(scenes.activeIndex(), 0);
  EXPECT_TRUE(log.Has("scene: First (0)"));
  ASSERT_TRUE(scenes.Load(1));
  EXPECT_EQ(scenes.activeName(), "Second");
  EXPECT_TRUE(log.Has("scene: Second (1)"));
  // The valid indices are 0 and 1, so 2 is the first one past the end.
  EXPECT_FALSE(scenes.Load(2));
  EXPECT_TRUE(log.Has("no scene at build index 2"));
}

TEST_F(ScenesTest, HeldBackgroundLoadWaitsAtNinetyPercent) {
  Frame();
  auto load = scenes.LoadInBackground("Second");
  load->activationAllowed = false;
  EXPECT_EQ(load->progress, 0.0f);
  Frame();
  EXPECT_FALSE(load->done);
  EXPECT_GT(load->progress, 0.0f);
  EXPECT_LT(load->progress, 0.9f);
  // Far more frames than the load needs, to show that progress stops at 0.9 while activation is
  // held.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->done);
  EXPECT_EQ(scenes.activeName(), "First");
  load->activationAllowed = true;
  EXPECT_FALSE(load->done) << "activation happens in a frame, not at the assignment";
  Frame();
  EXPECT_TRUE(load->done);
  EXPECT_EQ(load->progress, 1.0f);
  EXPECT_EQ(scenes.activeName(), "Second");
}

// The delay leaves whoever asked for the load a full frame to forbid activation, which the routine
// in the next test relies on.
TEST_F(ScenesTest, AllowedLoadIsNeverDoneInItsFrameOrTheNext) {
  std::shared_ptr<eng::SceneLoad> load;
  uint64_t requested = 0;
  SceneController::instance->onFrame = [&](SceneController&) {
    if (load) return;
    load = scenes.LoadInBackground(1);
    requested = world.clock.frame;
  };
  Frame();
  ASSERT_TRUE(load);
  EXPECT_FALSE(load->done);
  Frame();
  EXPECT_FALSE(load->done) << "not in the frame after the request either";
  Frame();
  EXPECT_TRUE(load->done);
  // The request falls in the first of the three frames and completion in the third, hence a
  // difference of 2.
  EXPECT_EQ(world.clock.frame, requested + 2);
  EXPECT_EQ(scenes.activeName(), "Second");
}

TEST_F(ScenesTest, ARoutineThatWaitsOneFrameCanHoldTheActivation) {
  std::shared_ptr<eng::SceneLoad> load;
  struct Hold {
    // A coroutine copies its parameters into its own state, so the pointer stays usable after the
    // call returns. It points at the test's local handle, which outlives the frames run below.
    static eng::Routine Run(std::shared_ptr<eng::SceneLoad>* load) {
      // Resumes one frame after the request, while activation comes two frames after it at the
      // earliest, so the flag is set in time.
      co_await eng::WaitFrame();
      (*load)->activationAllowed = false;
    }
  };
  SceneController::instance->onFrame = [&](SceneController& c) {
    if (load) return;
    load = scenes.LoadInBackground("Second");
    c.StartRoutine(Hold::Run(&load));
  };
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_FALSE(load->done);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_EQ(scenes.activeName(), "First");
}

TEST_F(ScenesTest, ReloadKeepsTheNewInstanceAndOldGoesFirst) {
  Frame();
  // Drops the create event from SetUp, leaving just the events of the reload.
  gEvents.clear();
  SceneController* old = SceneController::instance;
  bool asked = false;
  SceneController::instance->onFrame = [&](SceneController&) {
    // Sets the flag and returns its former value in one step, so the load is requested once.
    if (std::exchange(asked, true)) return;
    ASSERT_TRUE(scenes.Load("First"));
    EXPECT_EQ(SceneController::instance, old) << "a load during a frame switches at its end";
  };
  Frame();
  EXPECT_EQ(gEvents, (std::vector<std::string>{"destroy first", "create first"}));
  ASSERT_NE(SceneController::instance, nullptr);
  EXPECT_NE(SceneController::instance, old);
  EXPECT_EQ(scenes.activeName(), "First");
}

TEST_F(ScenesTest, KeptObjectsSurviveLoads) {
  auto* kept = world.FindByPath("Canvas/Panel/Next");
  // A Ref tests false once its object is destroyed, so it can be checked after the load, when a
  // plain pointer may dangle.
  eng::Ref<eng::SceneObject> keptRef(kept);
  eng::Ref<eng::SceneObject> canvas(world.FindByName("Canvas"));
  glm::vec3 where = kept->transform().position();
  scenes.Keep(*kept);
  EXPECT_EQ(kept->parent(), nullptr) << "a kept object becomes a root";
  ASSERT_TRUE(scenes.Load("Second"));
  EXPECT_TRUE(keptRef);
  // The old parent is destroyed with its scene, although its former child lives on.
  EXPECT_FALSE(canvas);
  EXPECT_EQ(keptRef->transform().position(), where);
  EXPECT_EQ(SceneController::instance->label, "second");
}

TEST_F(ScenesTest, FailedLoadsLeaveTheSceneRunning) {
  SceneController* running = SceneController::instance;
  auto r = scenes.Load("Broken");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("scenes/Broken.json: object \"X\": unknown component \"NoSuchThing\""), std::string::npos)
      << r.error();
  EXPECT_FALSE(scenes.Load("Missing"));
  EXPECT_TRUE(log.Has("scenes/Missing.json: no such scene"));
  auto load = scenes.LoadInBackground("Broken");
  Frame();
  Frame();
  EXPECT_TRUE(load->failed);
  EXPECT_FALSE(load->done);
  // The same pointer shows that the running scene was not torn down and built again.
  EXPECT_EQ(SceneController::instance, running);
  EXPECT_EQ(scenes.activeName(), "First");
}

}  // namespace
