// A headless game on a small gameplay scene written by the test: a temporary assets folder with the
// build order, the menus' names as empty scenes, and a "GamePlay 7" made of the given objects.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/app.h"
#include "game/progress/keys.h"
#include "game/register.h"
#include "game/session/session.h"
#include "tests/common/support.h"

namespace testing_support {

class GameplayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    game::RegisterTypes();
    game::ResetSession();
    Write("scenes/build.json", R"({"scenes": ["Splash", "MainMenu", "Mission 1", "Mission 2", "GamePlay 7"]})");
    for (const char* name : {"Splash", "MainMenu", "Mission 1", "Mission 2"})
      Write(std::string("scenes/") + name + ".json", R"({"objects": []})");
  }
  // Process-wide state lives on: leave it as a fresh process has it.
  void TearDown() override {
    app.reset();
    game::ResetSession();
  }
  void Write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(assets.File(file)).parent_path());
    std::ofstream(assets.File(file)) << text;
  }
  void WriteTemplate(const std::string& name, const nlohmann::json& object) {
    Write("templates/" + name + ".json", object.dump(1));
  }
  // Starts the game on "GamePlay 7" made of `objects`, with these keys stored first. The store stands at level 1
  // of both modes, as a grid leaves a fresh one, unless `prefs` names another level.
  eng::App& Start(const nlohmann::json& objects, const std::vector<std::pair<std::string, std::string>>& prefs = {}) {
    std::vector<std::pair<std::string, std::string>> stored{{game::keys::kCurrentLevel1, "1"},
                                                            {game::keys::kCurrentLevel, "1"}};
    stored.insert(stored.end(), prefs.begin(), prefs.end());
    Write("scenes/GamePlay 7.json", nlohmann::json{{"objects", objects}}.dump(1));
    eng::Setup setup;
    game::Register(setup);
    app.reset();
    app = std::make_unique<eng::App>(eng::AppOptions{
        .headless = true, .scene = "GamePlay 7", .dataDir = data.path(), .assetsDir = assets.path(), .setPrefs = stored});
    auto started = app->Start(setup.prefTypes);
    EXPECT_TRUE(started) << started.error();
    auto loaded = app->LoadFirstScene();
    EXPECT_TRUE(loaded) << loaded.error();
    app->RunFrame();
    return *app;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->RunFrame();
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  eng::SceneObject* Find(const std::string& path) { return app->world().FindByPath(path); }
  bool Shown(const std::string& path) {
    eng::SceneObject* o = Find(path);
    return o && o->activeInHierarchy();
  }

  TempDir assets;
  TempDir data;
  LogCapture log;
  std::unique_ptr<eng::App> app;
};

}  // namespace testing_support
