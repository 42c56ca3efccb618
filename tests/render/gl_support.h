// For the tests that draw: a hidden window with a GL renderer on the test display (the one in DISPLAY,
// else the one the Xvfb fixture recorded), and pixel checks on captured pictures.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"

namespace testing_support {

// Points DISPLAY at the fixture's display when it is unset; false when there is none.
inline bool FindTestDisplay() {
  if (const char* d = std::getenv("DISPLAY"); d && *d) return true;
  std::ifstream in(TR_RENDER_DISPLAY_FILE);
  std::string display;
  std::getline(in, display);
  if (display.empty()) return false;
  setenv("DISPLAY", display.c_str(), 1);
  return true;
}

struct Rgb {
  int r, g, b;
};

inline Rgb PixelAt(const eng::Texture& t, int x, int y) {
  size_t i = (static_cast<size_t>(y) * t.width + x) * 4;
  return {t.rgba[i], t.rgba[i + 1], t.rgba[i + 2]};
}

inline ::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r
                                       << ", " << want.g << ", " << want.b << ") within " << tolerance;
}

// A hidden window and its renderer; skips the test with the reason when no display or context opens.
class GlTest : public ::testing::Test {
 protected:
  static constexpr glm::ivec2 kSize{320, 240};

  void OpenGl(bool allowEs = true) {
    if (!FindTestDisplay()) GTEST_SKIP() << "no X display: set DISPLAY or run through ctest (its Xvfb fixture)";
    eng::WindowOptions o;
    o.width = kSize.x;
    o.height = kSize.y;
    o.hidden = true;
    o.vsync = false;
    o.allowEs = allowEs;
    auto w = eng::Window::Open(o);
    if (!w) GTEST_SKIP() << "cannot open a window on DISPLAY=" << std::getenv("DISPLAY") << ": " << w.error();
    window = std::move(*w);
    auto r = eng::CreateGlRenderer({}, kSize);
    ASSERT_TRUE(r) << r.error();
    renderer = std::move(*r);
  }
  void SetUp() override { OpenGl(); }
  void TearDown() override {
    renderer.reset();  // before its context goes
    window.reset();
  }

  std::unique_ptr<eng::Window> window;
  std::unique_ptr<eng::Renderer> renderer;
};

}  // namespace testing_support
