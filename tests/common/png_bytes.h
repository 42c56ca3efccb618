// The bytes of a small one-colour PNG, as a download or a file from outside would bring them.
#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/png.h"
#include "engine/render/texture.h"
#include "tests/common/support.h"

namespace testing_support {

inline std::string PngBytes(const TempDir& dir, int w, int h, uint32_t rgba = 0x336699ffu) {
  auto solid = eng::SolidTexture("solid", w, h, rgba);
  std::string path = dir.File("p.png");
  EXPECT_TRUE(eng::WritePng(path, w, h, solid->rgba.data()));
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace testing_support
