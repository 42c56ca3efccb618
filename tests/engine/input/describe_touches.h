// Test helper: a frame's touches as one line of text, so tables of frames read (and fail) clearly.
#pragma once
#include <fmt/format.h>

#include <string>

#include "engine/input/input.h"

namespace testing_support {

inline const char* PhaseName(eng::TouchPhase p) {
  switch (p) {
    case eng::TouchPhase::Began: return "Began";
    case eng::TouchPhase::Moved: return "Moved";
    case eng::TouchPhase::Stationary: return "Stationary";
    case eng::TouchPhase::Ended: return "Ended";
    case eng::TouchPhase::Canceled: return "Canceled";
  }
  return "?";
}

// "<finger> <phase> x,y d dx,dy" per touch, joined by "; "; "" when there is none.
inline std::string DescribeTouches(const eng::Input& input) {
  std::string out;
  for (auto& t : input.touches()) {
    if (!out.empty()) out += "; ";
    out += fmt::format("{} {} {},{} d {},{}", t.fingerId, PhaseName(t.phase), t.position.x, t.position.y,
                       t.deltaPosition.x, t.deltaPosition.y);
  }
  return out;
}

}  // namespace testing_support
