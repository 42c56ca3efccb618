// Store-link buttons, the banner hook and the privacy notice on the real main menu's settings panel.
#include "game/promotion/store_links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/ui/ui.h"
#include "kits/ads/ads.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;

// Each test boots its own main menu through Open() and then works as a player would, by tapping
// interface paths. Results are read back from what the app recorded, such as opened links and
// played clips, and from the live scene objects.
class StoreLinksTest : public ::testing::Test {
 protected:
  // Calling this again destroys the previous session and builds a new one on the same data
  // directory, so references and pointers taken from the earlier session dangle.
  GameSession& Open() {
    session.emplace(data.path(), "MainMenu");
    session->Tap("Canvas/Main/Settings");
    return *session;
  }
  // Counts every "click" in the recorded plays, so callers compare a count from before a tap with
  // one from after it. Open() must have run, because the optional session is dereferenced
  // unchecked.
  int Clicks() {
    const auto& plays = session->app().audio().plays();
    return static_cast<int>(std::count_if(plays.begin(), plays.end(), [](auto& p) { return p.clip == "click"; }));
  }

  testing_support::TempDir data;
  testing_support::LogCapture log;
  // Declared last so that it is destroyed first, while the directory and the log capture still
  // exist.
  std::optional<GameSession> session;
};

TEST_F(StoreLinksTest, RateAndMoreGamesButtonsOpenTheirPagesBesideTheDesignersBindings) {
  struct Case {
    const char* button;
    const char* linkPart;
  };
  for (const Case& c : {Case{"Canvas/Settings/Panel/RateUs", "details?id=com.targetrange.game"},
                        Case{"Canvas/Settings/Panel/More", "search?q=pub:Target%20Range%20Games"}}) {
    SCOPED_TRACE(c.button);
    GameSession& s = Open();
    // Taken after Open(), so that a sound from opening the settings is not counted as the
    // button's.
    int clicksBefore = Clicks();
    s.Tap(c.button);
    // Each case has a fresh session, so one tap must leave exactly one link. The assertion also
    // guards the [0] below.
    ASSERT_EQ(s.app().openedLinks().size(), 1u);
    EXPECT_NE(s.app().openedLinks()[0].find(c.linkPart), std::string::npos) << s.app().openedLinks()[0];
    EXPECT_EQ(Clicks(), clicksBefore + 1) << "the designer's click sound still plays";
  }
}

TEST_F(StoreLinksTest, AGoneAdsInstanceMakesTheButtonsDoNothing) {
  GameSession& s = Open();
  kit::Ads* ads = kit::Ads::Find(s.world());
  ASSERT_TRUE(ads);
  // From here on `ads` belongs to a removed object and must not be used.
  s.world().Remove(ads->object());
  s.Frames(1);
  s.Tap("Canvas/Settings/Panel/RateUs");
  EXPECT_TRUE(s.app().openedLinks().empty());
}

TEST_F(StoreLinksTest, TheBannerHidesWhenItsPanelGoesAndOnlyThen) {
  GameSession& s = Open();
  kit::Ads* ads = kit::Ads::Find(s.world());
  ASSERT_TRUE(ads);
  EXPECT_TRUE(ads->bannerVisible()) << "the settings panel carries a banner";
  auto* hook = s.world().FindFirst<BannerHider>();
  ASSERT_TRUE(hook);
  hook->SetEnabled(false);
  EXPECT_FALSE(ads->bannerVisible());
  // Shown again by hand, since a banner that was already hidden could not reveal whether enabling
  // hides it.
  ads->ShowBanner();
  hook->SetEnabled(true);
  EXPECT_TRUE(ads->bannerVisible()) << "enabling hides nothing";
  s.Tap("Canvas/Settings/Panel/Close");
  EXPECT_FALSE(ads->bannerVisible());

  // Leaving the scene with the panel open hides it too.
  s.Tap("Canvas/Main/Settings");
  ads->ShowBanner();
  s.Load("GamePlay 7");
  // Looked up again because the scene has changed and the earlier pointer belonged to the menu.
  EXPECT_FALSE(kit::Ads::Find(s.world())->bannerVisible());
}

TEST_F(StoreLinksTest, ThePrivacyNoticeOpensOnceAndCloseRestores) {
  GameSession& s = Open();
  auto* policy = s.world().FindFirst<PrivacyPolicy>();
  ASSERT_TRUE(policy);
  // Reads the live flags at each call, in the order notice, close cross, privacy button. The
  // button is the inverse of the other two, as the two constants below show.
  auto state = [&] {
    return std::tuple(policy->scrollview->activeSelf(), policy->crossbt->activeSelf(),
                      policy->privacyButton->activeSelf());
  };
  const auto closed = std::tuple(false, false, true);
  const auto open = std::tuple(true, true, false);
  EXPECT_EQ(state(), closed);
  kit::Ads* ads = kit::Ads::Find(s.world());
  ASSERT_TRUE(ads);
  EXPECT_TRUE(ads->bannerVisible());
  s.Tap(policy->privacyButton.get()->Path());
  EXPECT_EQ(state(), open);
  EXPECT_FALSE(ads->bannerVisible()) << "the banner gives way to the notice";
  // Called directly because the button is hidden while the notice is open.
  policy->OnPrivacyButtonClicked();
  EXPECT_EQ(state(), open) << "twice is once";
  s.Key("escape");
  EXPECT_EQ(state(), closed) << "back closes the notice first";
  EXPECT_TRUE(s.Shown("Canvas/Settings")) << "and leaves the settings open";
  EXPECT_TRUE(ads->bannerVisible()) << "with its banner";
  // The second round closes by the cross, where the first used the escape key.
  s.Tap(policy->privacyButton.get()->Path());
  s.Tap(policy->crossbt.get()->Path());
  EXPECT_EQ(state(), closed);
}

// The notice is longer than its panel: it scrolls to its last line by wheel, drag and keys, and a bar on
// its right shows where the view is.
TEST_F(StoreLinksTest, ThePrivacyNoticeScrollsToItsEndWithABar) {
  GameSession& s = Open();
  s.Tap("Canvas/Settings/Panel/Privacy");
  s.Frames(2);
  auto* view = s.Get<eng::ScrollView>("Canvas/PrivacyView/Panel/Scroll");
  ASSERT_TRUE(view);
  // With nothing to scroll, all the checks below would be meaningless, so the test stops here.
  ASSERT_GT(view->maxScroll(), 0) << "taller than its panel";
  eng::Label* text = s.Get<eng::Label>("Canvas/PrivacyView/Panel/Scroll/Text");
  eng::Rect viewport = view->screenRect();
  eng::Rect content = view->content->screenRect();
  EXPECT_GE(content.height, text->Glyphs(s.app().ui().fonts()).size.y) << "the last line can be reached";
  EXPECT_LE(content.x + content.width, view->BarTrack().x) << "the bar sits in the text's gutter";
  eng::Rect thumb = view->BarThumb();
  EXPECT_GT(thumb.width, 0);
  // At scroll 0 the thumb starts level with the top of the view.
  EXPECT_EQ(thumb.y, viewport.y);
  EXPECT_LT(thumb.height, viewport.height);

  glm::vec2 middle{viewport.x + viewport.width / 2, viewport.y + viewport.height / 2};
  s.app().input().MouseMove(middle.x, middle.y);
  s.app().input().MouseWheel(-1);
  s.Frames(2);
  EXPECT_FLOAT_EQ(view->scroll, view->wheelStep) << "the wheel";
  s.app().input().TouchDown(0, middle.x, middle.y);
  s.Frames(1);
  for (int i = 1; i <= 5; ++i) {
    // Five steps of 20 upwards end at middle.y - 100, exactly where the finger lifts, so the
    // release adds no further movement.
    s.app().input().TouchMove(0, middle.x, middle.y - 20.0f * i);
    s.Frames(1);
  }
  s.app().input().TouchUp(0, middle.x, middle.y - 100);
  s.Frames(1);
  EXPECT_GT(view->scroll, view->wheelStep) << "a drag upwards";
  s.Key("end");
  s.Frames(1);
  EXPECT_FLOAT_EQ(view->scroll, view->maxScroll());
  // The thumb is a copy of the rectangle, so it has to be read again after scrolling.
  thumb = view->BarThumb();
  EXPECT_NEAR(thumb.y + thumb.height, viewport.y + viewport.height, 0.5f) << "the bar at the bottom";
  s.Key("page up");
  EXPECT_LT(view->scroll, view->maxScroll());
  // Back to 0 first, so that one press of "down" must land on exactly one wheelStep.
  s.Key("home");
  s.Frames(1);
  EXPECT_EQ(view->scroll, 0);
  s.Key("down");
  s.Frames(1);
  EXPECT_FLOAT_EQ(view->scroll, view->wheelStep);
}

}  // namespace
}  // namespace game
