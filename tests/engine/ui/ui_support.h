// A world with an interface, fed scene text and pointer input, run through the frame in the
// application's order with the interface's steps in place.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/loader.h"
#include "engine/ui/ui.h"
#include "tests/common/support.h"

namespace testing_support {

class UiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { eng::RegisterUiTypes(); }
  void SetUp() override {
    auto fonts = ui.LoadFonts();
    ASSERT_TRUE(fonts) << fonts.error();
  }

  void Load(const std::string& text) {
    auto roots = loader.LoadSceneText("scenes/ui.json", text);
    ASSERT_TRUE(roots) << roots.error();
    world.ReplaceScene(std::move(*roots));
  }

  void Frame() {
    world.BeginFrame(1.0 / 60.0);
    ui.DispatchPointer();
    world.FixedStage();
    world.FrameStage();
    world.FrameEndStage();
    world.RemovalStage();
    ui.GuiStage();
    ui.Draw();
  }

  void Click(glm::vec2 p, int pointer = 0) {
    ui.PointerDown(pointer, p);
    ui.PointerUp(pointer, p);
    Frame();
  }

  // A press, moves in `steps` equal parts, and a release, all in one frame.
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 4, int pointer = 0) {
    ui.PointerDown(pointer, from);
    for (int i = 1; i <= steps; ++i) ui.PointerMove(pointer, from + (to - from) * (float(i) / steps));
    ui.PointerUp(pointer, to);
    Frame();
  }

  template <class T>
  T* Find(const std::string& path) {
    eng::SceneObject* o = world.FindByPath(path);
    EXPECT_TRUE(o) << path;
    return o ? o->Get<T>() : nullptr;
  }

  LogCapture log;
  eng::World world;
  eng::SceneLoader loader{world, TR_TEST_ASSETS_DIR};
  eng::Ui ui{world};
};

// Bounds of the vertices of a draw list's quads from `firstVertex` on.
inline eng::Rect VertexBounds(const eng::DrawList2D& list, size_t firstVertex = 0, size_t count = SIZE_MAX) {
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (size_t i = firstVertex; i < list.vertices.size() && i - firstVertex < count; ++i) {
    glm::vec2 p = list.vertices[i].position;
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace testing_support
