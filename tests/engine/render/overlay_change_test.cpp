// The part of the screen an interface change touches: what moved or changed colour, before and after.
#include "engine/render/overlay_change.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace {

// The first quad is plain and owns vertices 0 to 3, the second is drawn with the atlas and owns 4
// to 7; the cases below pick a panel by those indices. Both lists hold a pointer to the same
// atlas, so they differ only in what a case changes.
struct TwoPanels {
  TwoPanels() {
    atlas->version = 3;
    Draw(before);
    after = before;
  }
  void Draw(eng::DrawList2D& list) const {
    list.Clear();
    list.AddQuad({10, 20, 100, 40}, {0, 0, 1, 1}, {1, 1, 1, 1}, nullptr);
    list.AddQuad({300, 200, 50, 30}, {0, 0, 1, 1}, {1, 1, 1, 1}, atlas.get());
  }
  std::shared_ptr<eng::Texture> atlas = std::make_shared<eng::Texture>();
  eng::DrawList2D before, after;
};

TEST(OverlayChange, FindsTheChangedPartOrAsksForAllOfIt) {
  struct Case {
    const char* name;
    std::function<void(TwoPanels&)> change;
    bool everything;
    eng::Rect area;
  };
  // An expected area is the touched panels' bounds grown by one pixel on each side: x 10 and width
  // 100 become 9 and 102. A moved panel joins both places: 300..350 and 320..370 give 299 and 72.
  // A single changed corner still counts its whole panel. Far corners are held at 2^24 = 16777216.
  const Case cases[] = {
      {"nothing changed", [](TwoPanels&) {}, false, {}},
      {"a panel fades", [](TwoPanels& p) { for (int i = 0; i < 4; ++i) p.after.vertices[i].color.a = 0.5f; }, false,
       {9, 19, 102, 42}},
      {"a panel moves: where it was and where it is",
       [](TwoPanels& p) { for (int i = 4; i < 8; ++i) p.after.vertices[i].position.x += 20; }, false, {299, 199, 72, 32}},
      {"one corner of a panel", [](TwoPanels& p) { p.after.vertices[2].uv.x = 0.5f; }, false, {9, 19, 102, 42}},
      {"a panel more", [](TwoPanels& p) { p.after.AddQuad({0, 0, 5, 5}, {0, 0, 1, 1}, {1, 1, 1, 1}, nullptr); }, true, {}},
      {"its picture changed in place", [](TwoPanels& p) { ++p.atlas->version; }, true, {}},
      {"another clip", [](TwoPanels& p) { p.after.commands[0].clip = {0, 0, 50, 50}; }, true, {}},
      {"a corner off at infinity",
       [](TwoPanels& p) { p.after.vertices[0].position.x = std::numeric_limits<float>::infinity(); }, true, {}},
      {"a corner thrown far off: kept to a size pixels can have",
       [](TwoPanels& p) { p.after.vertices[0].position = {-1e30f, 1e30f}; }, false, {-16777216.0f, 19, 16777328.0f, 16777197.0f}},
      {"an index past the vertices", [](TwoPanels& p) { p.after.indices[1] = 99; }, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoPanels p;
    // Taken before the change, because both lists share the atlas: afterwards a raised version
    // would be compared with itself and go unseen.
    auto versions = eng::TextureVersions(p.before);
    c.change(p);
    eng::OverlayChange got = eng::ChangedArea(p.before, versions, p.after);
    EXPECT_EQ(got.everything, c.everything);
    // The area has no meaning once everything must be redrawn, so it is left unchecked then.
    if (!c.everything) {
      EXPECT_EQ(got.area, c.area);
    }
  }
}

}  // namespace
