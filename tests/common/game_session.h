// The real game in this process, headless, on the real scene files: start it on a scene with stored keys,
// step frames or seconds, tap interface objects through the input path, and look at what it did.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/app.h"
#include "game/frontend/level_grid.h"
#include "game/frontend/main_menu.h"
#include "game/register.h"
#include "game/session/session.h"
#include "tests/common/support.h"

namespace testing_support {

using Prefs = std::vector<std::pair<std::string, std::string>>;

class GameSession {
 public:
  static constexpr double kFrame = 1.0 / 60.0;  // the headless frame time

  // Starts a fresh process state; `dataDir` keeps the store, so a second session there is a restart.
  // `prepare` runs after the process-wide state is reset and before the first scene loads.
  GameSession(const std::string& dataDir, const std::string& scene, const Prefs& prefs = {},
              const std::function<void()>& prepare = {})
      : GameSession(eng::AppOptions{.headless = true, .scene = scene, .dataDir = dataDir, .setPrefs = prefs},
                    prepare) {}
  // The same with options of its own, e.g. a hidden window.
  explicit GameSession(eng::AppOptions options, const std::function<void()>& prepare = {}) {
    eng::Setup setup;
    game::Register(setup);
    game::ResetSession();
    if (prepare) prepare();
    app_ = std::make_unique<eng::App>(std::move(options));
    auto started = app_->Start(setup.prefTypes);
    EXPECT_TRUE(started) << started.error();
    if (setup.onStart) setup.onStart(*app_);
    auto loaded = app_->LoadFirstScene();
    EXPECT_TRUE(loaded) << loaded.error();
    Frames(1);
  }

  // The process-wide state goes back to a fresh process's, for the tests that follow in this one.
  ~GameSession() {
    app_.reset();
    game::ResetSession();
  }
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  eng::App& app() { return *app_; }
  eng::World& world() { return app_->world(); }
  eng::Store& store() { return app_->store(); }
  const std::string& scene() { return app_->scenes().activeName(); }

  // Switches scenes as another scene would, and runs the new one's first frame.
  void Load(const std::string& name) {
    auto r = app_->scenes().Load(name);
    EXPECT_TRUE(r) << r.error();
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_->RunFrame();
  }
  void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
  // Frames until `done` holds or `limit` seconds pass; the seconds it took, or -1.
  template <class F>
  double Until(F done, double limit) {
    for (int i = 0; i * kFrame <= limit; ++i) {
      if (done()) return i * kFrame;
      app_->RunFrame();
    }
    return -1;
  }

  // Frames until `done` holds; false after `realSeconds` of wall time. While downloads or picture decodes
  // run, the game waits for them without frames, so however slow the machine, they take no game time.
  template <class F>
  bool UntilReal(F done, double realSeconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (app_->http().active() > 0 || app_->decoder().active() > 0) {
        app_->http().Poll();
        app_->decoder().Poll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      app_->RunFrame();
    }
    return true;
  }

  eng::SceneObject* Find(const std::string& path) { return world().FindByPath(path); }
  template <class T>
  T* Get(const std::string& path) {
    eng::SceneObject* o = Find(path);
    EXPECT_TRUE(o) << "no object " << path << " in " << scene();
    T* t = o ? o->Get<T>() : nullptr;
    EXPECT_TRUE(!o || t) << path << " has no such component";
    return t;
  }
  bool Shown(const std::string& path) {
    eng::SceneObject* o = Find(path);
    return o && o->activeInHierarchy();
  }

  // The first button (shown or not) with a binding of `method` that `also` accepts; null when none.
  eng::Button* ButtonCalling(std::string_view method, const std::function<bool(const eng::Call&)>& also = {}) {
    for (eng::Button* b : world().FindAll<eng::Button>(true))
      for (const eng::Call& call : b->onClick)
        if (call.method == method && (!also || also(call))) return b;
    return nullptr;
  }
  // One that shows (or hides) `target` through an object call.
  eng::Button* ButtonSetting(const eng::SceneObject* target, bool active) {
    return ButtonCalling(eng::Call::kSetActive, [&](const eng::Call& c) {
      return c.target.get() == target && c.arg == eng::Value{active};
    });
  }

  // A finger down and up on the centre of the object's rect, as a player taps it.
  void Tap(const std::string& path) {
    eng::SceneObject* o = Find(path);
    ASSERT_TRUE(o) << "no object " << path << " in " << scene();
    Tap(*o);
  }
  void Tap(const eng::SceneObject& o) {
    auto* rect = o.Get<eng::UiRect>();
    ASSERT_TRUE(rect) << o.Path() << " has no rect";
    eng::Rect r = rect->screenRect();
    float x = r.x + r.width / 2, y = r.y + r.height / 2;
    app_->input().TouchDown(0, x, y);
    Frames(1);
    app_->input().TouchUp(0, x, y);
    Frames(1);
  }
  void Key(const char* name) {
    app_->input().Key(name, true);
    Frames(1);
    app_->input().Key(name, false);
    Frames(1);
  }

 private:
  std::unique_ptr<eng::App> app_;
};

}  // namespace testing_support
