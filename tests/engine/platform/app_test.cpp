// The application: frame loop end, quit hooks, durable writes at the end of a frame, links and messages.
#include "engine/platform/app.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/common/support.h"

namespace {

// Kept outside the component so that the count can be read without the object; SetUp resets it for
// each test.
int gQuits = 0;

// A probe for three paths: OnQuit counts quit hooks, OnFrame writes to the store during a chosen
// frame, and ApplyDamage is called by name through the entry made in Reflect.
class Quitter : public eng::Behaviour {
  ENG_CLASS(Quitter)
  int damage = 0;
  void OnQuit() override { ++gQuits; }
  void OnFrame() override {
    // Writes in frame 2 only, so a test needs two frames before the value can be in the store.
    if (clock().frame == 2) app().store().SetInt("frame2", 1);
  }
  // Each amount is cut to a whole number before it is added, so fractions are lost per call.
  void ApplyDamage(float amount) { damage += static_cast<int>(amount); }
  static void Reflect(eng::ClassBuilder<Quitter>& c) { c.Method("ApplyDamage", &Quitter::ApplyDamage); }
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gQuits = 0;
    eng::Types::Register<Quitter>();
  }
  // Starts the app but loads no scene; tests that need one call LoadFirstScene themselves. With 5
  // frames Run comes back by itself, while the tests passing -1 drive RunFrame by hand. The check
  // is an EXPECT because ASSERT macros return no value and can't be used in a function that
  // returns one.
  std::unique_ptr<eng::App> Make(int64_t frames) {
    auto app = std::make_unique<eng::App>(eng::AppOptions{
        .headless = true, .scene = "Empty", .frames = frames, .dataDir = dir.path(), .assetsDir = TR_TEST_ASSETS_DIR});
    EXPECT_TRUE(app->Start());
    return app;
  }
  // As a fixture member it outlives the app, which is a local of each test body, so the data
  // folder is still there when the app shuts down.
  testing_support::TempDir dir;
  testing_support::LogCapture log;
};

TEST_F(AppTest, FramesEndWithQuitHooksAndHeadlessClock) {
  auto app = Make(5);
  ASSERT_TRUE(app->LoadFirstScene());
  app->world().Create("Q")->Add<Quitter>();
  EXPECT_EQ(app->Run(), 0);
  EXPECT_EQ(gQuits, 1);
  EXPECT_EQ(app->world().clock.frame, 5u);
  EXPECT_NEAR(app->world().clock.time, 5.0 / 60, 1e-6);
  EXPECT_NEAR(app->world().clock.realTime, 5.0 / 60, 1e-6) << "headless real time moves with the fixed step";
  EXPECT_TRUE(log.Has("scene: Empty (-1)")) << "a scene outside the build order has no index";
}

TEST_F(AppTest, WritesAreDurableAtTheEndOfTheFrame) {
  auto app = Make(-1);
  app->world().Create("Q")->Add<Quitter>();
  app->RunFrame();
  app->RunFrame();
  EXPECT_FALSE(app->store().HasPendingWrites()) << "the frame flushed what it wrote";
  // A second store opened on the same folder while the app still runs can see the value only if it
  // reached the disk.
  auto other = eng::Store::Open(dir.path());
  ASSERT_TRUE(other);
  EXPECT_EQ((*other)->GetInt("frame2"), 1);
}

// A window in the background: no time passes, held keys let go, and the mix is silent without losing the
// player's volume; an input script's focus lines take the same way.
TEST_F(AppTest, WithoutFocusNoTimePassesKeysLetGoAndTheSoundIsMuted) {
  // Each script line starts with the number of the frame in which it applies.
  std::string script = dir.path() + "/focus.txt";
  {
    std::ofstream out(script);
    out << "3 focus lost\n6 focus gained\n";
  }
  auto app = std::make_unique<eng::App>(eng::AppOptions{.headless = true, .scene = "Empty", .dataDir = dir.path(),
                                                       .assetsDir = TR_TEST_ASSETS_DIR, .inputScript = script});
  ASSERT_TRUE(app->Start());
  app->audio().SetMasterVolume(0.5f);
  // Pressed and not released by the test, so a later false from GetKey can come only from the loss
  // of focus.
  app->input().Key("w", true);
  app->RunFrame();
  app->RunFrame();
  EXPECT_TRUE(app->input().GetKey("w"));
  double before = app->world().clock.time;
  app->RunFrame();  // frame 3 loses the focus
  EXPECT_FALSE(app->focused());
  EXPECT_TRUE(app->audio().muted());
  EXPECT_FLOAT_EQ(app->audio().masterVolume(), 0.5f);
  EXPECT_FALSE(app->input().GetKey("w"));
  // Frames 4 and 5 run entirely without focus; both clocks must stay exactly where they were after
  // frame 2.
  app->RunFrame();
  app->RunFrame();
  EXPECT_EQ(app->world().clock.time, before);
  EXPECT_EQ(app->world().clock.realTime, before);
  app->RunFrame();  // frame 6 gains it back
  EXPECT_TRUE(app->focused());
  EXPECT_FALSE(app->audio().muted());
  // One step, not four: the frames spent in the background are not caught up.
  EXPECT_NEAR(app->world().clock.time, before + 1.0 / 60, 1e-9);
}

TEST_F(AppTest, MouseModeIsADesktopWhoseScreenNobodyTouched) {
  auto app = Make(-1);
  EXPECT_TRUE(eng::MouseMode(app->world()));
  app->SetPlatform(eng::PlatformKind::Android);
  EXPECT_FALSE(eng::MouseMode(app->world()));
  app->SetPlatform(eng::PlatformKind::Desktop);
  // No frame is run in between, so the touch has to count at once.
  app->input().TouchDown(0, 5, 5);
  EXPECT_FALSE(eng::MouseMode(app->world())) << "a touch screen, for the rest of the run";
}

// A browser plays with the mouse on a computer and by touch on a phone, from the first frame on.
TEST_F(AppTest, MouseModeInABrowserFollowsItsMainPointer) {
  auto app = Make(-1);
  app->SetPlatform(eng::PlatformKind::Web);
  EXPECT_TRUE(eng::MouseMode(app->world())) << "a computer's browser";
  app->SetTouchFirst(true);
  EXPECT_FALSE(eng::MouseMode(app->world())) << "a phone's browser, before any touch";
  app->SetTouchFirst(false);
  app->input().TouchDown(0, 5, 5);
  EXPECT_FALSE(eng::MouseMode(app->world())) << "a computer's touch screen once touched";
}

TEST_F(AppTest, LinksAreRecordedAndPlatformIsSettable) {
  auto app = Make(-1);
  app->OpenLink("https://example.com/app");
  EXPECT_EQ(app->openedLinks(), std::vector<std::string>{"https://example.com/app"});
  EXPECT_EQ(app->platform(), eng::PlatformKind::Desktop);
  app->SetPlatform(eng::PlatformKind::Android);
  EXPECT_STREQ(eng::PlatformName(app->platform()), "Android");
}

TEST_F(AppTest, NotifyUpwardsReachesTheObjectAndItsParents) {
  auto app = Make(-1);
  auto& w = app->world();
  auto* top = w.Create("Top");
  // Mid carries no Quitter, so the message has to pass through an object without a receiver to
  // reach Top.
  auto* mid = w.Create("Mid", top);
  auto* hit = w.Create("Hit", mid);
  auto* a = top->Add<Quitter>();
  auto* b = hit->Add<Quitter>();
  // The result counts the receivers that were called: Hit and Top.
  EXPECT_EQ(w.NotifyUpwards(*hit, "ApplyDamage", 2.0f), 2);
  // Notify stays on the object itself, so b ends at 2 + 3 = 5 while a keeps 2.
  EXPECT_EQ(w.Notify(*hit, "ApplyDamage", 3), 1) << "an int reaches a float argument";
  EXPECT_EQ(a->damage, 2);
  EXPECT_EQ(b->damage, 5);
  // An argument that can't be converted means no call, a count of 0 and a log line; an unknown
  // method name also gives 0.
  EXPECT_EQ(w.Notify(*hit, "ApplyDamage", std::string("x")), 0);
  EXPECT_TRUE(log.Has("Quitter.ApplyDamage takes a float, given a string"));
  EXPECT_EQ(w.NotifyUpwards(*mid, "Nothing"), 0);
}

}  // namespace

namespace {

// The rest of a button's handler still runs in the old scene: the new one comes at the frame's end.
TEST_F(AppTest, ASceneLoadedFromAButtonSwitchesAfterTheHandlerEnds) {
  auto app = Make(-1);
  ASSERT_TRUE(app->LoadFirstScene());
  eng::SceneObject* canvas = app->world().Create("Canvas");
  canvas->Add<eng::Canvas>();
  eng::SceneObject* o = app->world().Create("Button", canvas);
  // Stretched over its parent so that the touch at (10, 10) lands on it.
  o->Add<eng::UiRect>()->Stretch();
  std::string sceneAfterLoad;
  o->Add<eng::Button>()->Listen([&] {
    EXPECT_TRUE(app->scenes().Load("Plain"));
    // Read inside the handler, after Load has already returned true, to show that the active scene
    // is still the old one at that moment.
    sceneAfterLoad = app->scenes().activeName();
  });
  app->RunFrame();
  app->input().TouchDown(0, 10, 10);
  app->RunFrame();
  // Press and release fall in separate frames; the switch is checked once the release frame has
  // ended.
  app->input().TouchUp(0, 10, 10);
  app->RunFrame();
  EXPECT_EQ(sceneAfterLoad, "Empty");
  EXPECT_EQ(app->scenes().activeName(), "Plain");
}

}  // namespace
