// On-screen pads: the nine anchors, whole-pixel screen halves, the canvas's scale and the fingertip floor.
#include "engine/ui/pad_layout.h"

#include <gtest/gtest.h>

#include "engine/ui/widgets.h"

namespace {

using eng::PadAnchor;

// Checks where pads land with fixed numbers, then the scale they are laid out at. One table sends
// the same 100 x 50 pad, offset by (10, 20), through LayOutPad and compares each result within a
// thousandth per field. The second test covers PadScaleFor, whose PadScale is the kind of value
// LayOutPad takes last.
void ExpectRect(const eng::Rect& got, const eng::Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

TEST(PadLayoutTest, EachAnchorPlacesThePadFromItsEdgeOfTheScreen) {
  struct Case {
    PadAnchor anchor;
    glm::ivec2 screen;
    eng::PadScale scale;
    eng::Rect want;
  };
  const glm::ivec2 wide{1280, 720}, odd{1281, 721};
  // Centred anchors take half the pad off the middle: 640 + 10 - 50 = 600 and 360 + 20 - 25 = 355.
  // Far edges take off all of it: 1280 + 10 - 100 = 1190. At scale 0.5 with least side 40, the
  // short side of 25 grows to 40 and the long one by the same 1.6, from 50 to 80.
  const Case cases[] = {
      {PadAnchor::Top, wide, {}, {600, 20, 100, 50}},
      {PadAnchor::Middle, wide, {}, {600, 355, 100, 50}},
      {PadAnchor::Bottom, wide, {}, {600, 690, 100, 50}},
      {PadAnchor::TopLeft, wide, {}, {10, 20, 100, 50}},
      {PadAnchor::TopRight, wide, {}, {1190, 20, 100, 50}},
      {PadAnchor::MiddleLeft, wide, {}, {10, 355, 100, 50}},
      {PadAnchor::MiddleRight, wide, {}, {1190, 355, 100, 50}},
      {PadAnchor::BottomLeft, wide, {}, {10, 690, 100, 50}},
      {PadAnchor::BottomRight, wide, {}, {1190, 690, 100, 50}},
      {PadAnchor::Middle, odd, {}, {600, 355, 100, 50}},  // the screen's halves are whole pixels
      {PadAnchor::BottomRight, odd, {}, {1191, 691, 100, 50}},
      {PadAnchor::TopLeft, wide, {0.5f, 0}, {5, 10, 50, 25}},
      // Below the fingertip: both sides grow alike, away from the anchored edges.
      {PadAnchor::TopLeft, wide, {0.5f, 40}, {5, 10, 80, 40}},
      {PadAnchor::BottomRight, wide, {0.5f, 40}, {1205, 690, 80, 40}},
      {PadAnchor::BottomRight, wide, {1, 40}, {1190, 690, 100, 50}},  // already large enough
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.anchor) << " on " << c.screen.x << "x" << c.screen.y
                                    << " at " << c.scale.scale << ", least " << c.scale.minimumSide);
    std::optional<eng::Rect> got = eng::LayOutPad({10, 20, 100, 50}, c.anchor, c.screen, c.scale);
    ASSERT_TRUE(got);
    ExpectRect(*got, c.want);
  }
  // A value outside the nine anchors gives no rect, not a default place.
  EXPECT_FALSE(eng::LayOutPad({10, 20, 100, 50}, static_cast<PadAnchor>(12), wide, {}));
}

TEST(PadLayoutTest, TheScaleIsTheCanvassAndTheFingertipIsInWindowPoints) {
  // With no canvas the scale stays 1, but the minimum still follows the 2 pixels per point.
  eng::PadScale bare = eng::PadScaleFor(nullptr, {640, 360}, 2);
  EXPECT_EQ(bare.scale, 1);
  EXPECT_EQ(bare.minimumSide, 2 * eng::kMinimumPadPoints);
  eng::Canvas canvas;  // designed at 1280 x 720
  eng::PadScale half = eng::PadScaleFor(&canvas, {640, 360}, 1);
  EXPECT_NEAR(half.scale, 0.5f, 1e-5f);
  EXPECT_EQ(half.minimumSide, eng::kMinimumPadPoints);
}

}  // namespace
