// The cross-promotion widget on the real main menu against a loopback server: which addresses name a
// package, the first icon from the cache or the network, failures that never reach the cache, rotation
// on real time, the pick limit, the switch interval, the close button, the store link and the empty list.
#include "game/promotion/promo_icon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/render/png.h"
#include "engine/ui/widgets.h"
#include "kits/ads/ads.h"
#include "tests/common/game_session.h"
#include "tests/common/http_server.h"

namespace game {
namespace {

using testing_support::GameSession;
using testing_support::HttpAnswer;
using testing_support::HttpServer;

constexpr const char* kWidget = "Canvas/Main/Promo/Icon";

// PNG bytes of a plain picture.
std::string Png(int width, int height, uint32_t rgba = 0xff3080e0) {
  // WritePng writes to a path, so the picture takes the way through a temporary file and is read
  // back as bytes.
  testing_support::TempDir dir;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  // The colour has red in its highest byte: for k from 0 to 3 the shifts are 24, 16, 8 and 0, so
  // 0xff0000ff gives opaque red.
  for (size_t i = 0; i < pixels.size(); i += 4)
    for (int k = 0; k < 4; ++k) pixels[i + k] = static_cast<uint8_t>(rgba >> (24 - 8 * k));
  std::string file = dir.File("p.png");
  EXPECT_TRUE(eng::WritePng(file, width, height, pixels.data()));
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(IconPackageIdTest, OnlyHttpAddressesNamingAPackageCount) {
  struct Case {
    std::string address;
    std::optional<std::string> id;
  };
  // The id is the last path segment without its final extension: a.b.c.png gives a.b.c, and
  // com_maker has no extension to lose. The scheme reads in any case. Climbing paths, percent
  // signs, a leading digit, 300 letters and non-ASCII bytes give no id, which matters because the
  // id becomes a file name in the cache and part of the store link.
  const Case cases[] = {
      {"http://cdn.example.com/icons/a.b.c.png", "a.b.c"},
      {"https://cdn.example.com/com.maker.game.webp", "com.maker.game"},
      {"HTTPS://cdn.example.com/x/y/alpha_2.png", "alpha_2"},
      {"http://cdn.example.com/icons/com_maker", "com_maker"},  // a last segment without "."
      {"com.maker.game", std::nullopt},                          // no "/" at all: no address
      {"http://localhost", std::nullopt},                        // no ".": the whole address, no package
      {"../../x", std::nullopt},
      {"a/../b", std::nullopt},
      {"", std::nullopt},
      {"http://h.com/%2e%2e.png", std::nullopt},
      {"http://h.com/..png", std::nullopt},
      {"http://h.com/1abc.png", std::nullopt},
      {"http://h.com/" + std::string(300, 'a') + ".png", std::nullopt},
      {"http://h.com/caf\xc3\xa9.png", std::nullopt},
      {"ftp://h.com/a.b.png", std::nullopt},
      {"file:///etc/passwd.png", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(IconPackageId(c.address), c.id) << '"' << c.address << '"';
}

class PromoTest : public ::testing::Test {
 protected:
  // The menu with the given list, on the given platform; time runs at `scale`.
  GameSession& Open(std::vector<std::string> list, eng::PlatformKind platform = eng::PlatformKind::Desktop) {
    // The session starts on another scene, so that the platform and the list are set before the
    // menu loads its widget. An earlier session ends here, but the data folder stays, and with it
    // the cached icons.
    session.emplace(data.path(), "GamePlay 7");
    session->app().SetPlatform(platform);
    kit::Ads::Instance()->SetPromotedIcons(std::move(list));
    session->Load("MainMenu");
    // The true lets the search find an inactive widget too, since an unusable list has switched it
    // off by now.
    widget = session->world().FindFirst<PromoIcon>(true);
    EXPECT_TRUE(widget);
    return *session;
  }
  std::string Address(const std::string& package) { return server.Url("/icons/" + package + ".png"); }
  void Serve(const std::string& package, HttpAnswer answer) { server.Route("/icons/" + package + ".png", answer); }
  int RequestsFor(const std::string& package) { return server.Requests("/icons/" + package + ".png"); }
  std::string CachePath(const std::string& package) { return data.File(package + ".png"); }
  bool Active() { return widget->object().activeSelf(); }
  // Being enabled is not enough: without a texture there is no icon to see yet.
  bool IconShown() {
    auto* img = widget->object().Get<eng::Image>();
    return img->enabled() && img->texture();
  }

  // The server and the data folder are declared before the session and so outlive it. The server's
  // request counts run on over several sessions of one test.
  HttpServer server;
  testing_support::TempDir data;
  testing_support::LogCapture log;
  std::optional<GameSession> session;
  // Points into the current session's scene; Open sets it anew, and it must not be used after
  // session.reset().
  PromoIcon* widget = nullptr;
};

TEST_F(PromoTest, ACachedIconFromAnEarlierRunIsShownWithoutARequest) {
  // The file is there before the menu opens, and the server has no route for it, so the icon can
  // come from the cache alone.
  std::ofstream(CachePath("com.maker.alpha"), std::ios::binary) << Png(64, 64);
  GameSession& s = Open({Address("com.maker.alpha")});
  ASSERT_TRUE(s.UntilReal([&] { return IconShown(); }));
  EXPECT_EQ(RequestsFor("com.maker.alpha"), 0);
  EXPECT_EQ(widget->tempAdPackage, "com.maker.alpha");
}

TEST_F(PromoTest, AFirstIconIsFetchedOnceDecodedCachedAndShown) {
  std::string png = Png(96, 96);
  Serve("com.maker.alpha", {.body = png});
  GameSession& s = Open({Address("com.maker.alpha")});
  ASSERT_TRUE(s.UntilReal([&] { return IconShown(); }));
  EXPECT_EQ(RequestsFor("com.maker.alpha"), 1);
  std::ifstream in(CachePath("com.maker.alpha"), std::ios::binary);
  // The cache holds the answer byte for byte, not a picture encoded again.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), png);

  // A cached file that no longer decodes is dropped and fetched again.
  session.reset();
  // The session is ended first, so no running widget still holds the old icon. The count of 2
  // below includes the first fetch.
  std::ofstream(CachePath("com.maker.alpha"), std::ios::binary) << "not a picture";
  GameSession& again = Open({Address("com.maker.alpha")});
  ASSERT_TRUE(again.UntilReal([&] { return IconShown(); }));
  EXPECT_EQ(RequestsFor("com.maker.alpha"), 2);
}

TEST_F(PromoTest, AFailedAnswerIsNeverCachedAndSwitchesTheWidgetOff) {
  struct Case {
    const char* what;
    HttpAnswer answer;
  };
  // Each row fails at another step. The 404 carries a good picture, so its status must decide; the
  // last row is a sound PNG that is refused for its width of 1100.
  const Case cases[] = {
      {"not found", {.status = 404, .body = Png(8, 8)}},
      {"cut short", {.body = Png(64, 64), .truncate = true}},
      {"over the size cap", {.body = std::string(2 * 1024 * 1024 + 10, 'x')}},
      {"garbage", {.body = "GIF? no, just bytes"}},
      {"a picture too large", {.body = Png(1100, 8)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session.reset();
    // The log is emptied so that the message looked for below comes from this case and not from
    // the one before.
    log.lines.clear();
    Serve("com.maker.alpha", c.answer);
    GameSession& s = Open({Address("com.maker.alpha")});
    // The list has one app, so when its icon fails there is nothing else to show.
    ASSERT_TRUE(s.UntilReal([&] { return !Active(); }));
    EXPECT_TRUE(log.Has("this run"));
    EXPECT_FALSE(std::filesystem::exists(CachePath("com.maker.alpha")));
    // The whole folder is searched, because a half-written file under another name would also be a
    // leftover.
    for (auto& e : std::filesystem::directory_iterator(data.path()))
      EXPECT_EQ(e.path().filename().string().find("com.maker"), std::string::npos) << e.path();
    s.Frames(5);  // the menu goes on
  }
}

TEST_F(PromoTest, IconsRotateOnRealTimeWhileTheGameIsPaused) {
  Serve("com.maker.alpha", {.body = Png(32, 32, 0xff0000ff)});
  Serve("com.maker.beta", {.body = Png(32, 32, 0x00ff00ff)});
  GameSession& s = Open({Address("com.maker.alpha"), Address("com.maker.beta")});
  // Game time stands still from here on, so any progress below has to come from real time.
  s.world().clock.SetScale(0);
  ASSERT_TRUE(s.UntilReal([&] { return IconShown(); }));
  const glm::vec2 rest = widget->object().Get<eng::UiRect>()->anchoredPosition;
  std::string first = widget->tempAdPackage;
  // Which app comes first is not fixed, so the other one is worked out from it.
  std::string second = first == "com.maker.alpha" ? "com.maker.beta" : "com.maker.alpha";
  // The next app is picked at 2 s, the switch comes at 4 s, and the slide takes width / 200 seconds.
  ASSERT_TRUE(s.UntilReal([&] { return widget->isNicon; }));
  EXPECT_EQ(widget->switchTempAdPackage, second) << "the next pick differs from the one shown";
  double slideAt = -1;
  ASSERT_TRUE(s.UntilReal([&] {
    // Keeps the first moment of the slide alone; later frames of the same slide must not move it.
    if (widget->checkTransition && slideAt < 0) slideAt = s.app().world().clock.realTime;
    return slideAt >= 0;
  }));
  EXPECT_NEAR(slideAt, 4, 0.2);
  ASSERT_TRUE(s.UntilReal([&] { return !widget->checkTransition; }));
  EXPECT_EQ(widget->tempAdPackage, second);
  EXPECT_EQ(widget->storeLink(), "https://play.google.com/store/apps/details?id=" + second) << "on the desktop";
  // The slide moves the widget itself, so a small error left at its end would add up with every
  // switch.
  EXPECT_EQ(widget->object().Get<eng::UiRect>()->anchoredPosition, rest) << "back where it rests";
}

TEST_F(PromoTest, ASingleAppListTakesTheThirteenthPickAndSlidesItAgain) {
  Serve("com.maker.alpha", {.body = Png(32, 32)});
  GameSession& s = Open({Address("com.maker.alpha")});
  // With one app in the list a pick can only repeat the icon shown. The pick limit lets the repeat
  // through in the end, and the counter is back at 0 once the slide has begun.
  ASSERT_TRUE(s.UntilReal([&] { return widget->checkTransition; }, 10));
  EXPECT_EQ(widget->switchTempAdPackage, "com.maker.alpha");
  EXPECT_EQ(widget->picksInARow(), 0);
  EXPECT_EQ(RequestsFor("com.maker.alpha"), 1) << "the second showing comes from the cache";
}

TEST_F(PromoTest, TheNextSwitchWaitsTwoSecondsPerListingOfTheAppShown) {
  Serve("com.maker.alpha", {.body = Png(32, 32)});
  Serve("com.maker.beta", {.body = Png(32, 32)});
  std::string beta = Address("com.maker.beta");
  // Beta stands in the list three times, so its turn lasts 3 x 2 = 6 s. Alpha, listed once, would
  // get 2 s.
  GameSession& s = Open({Address("com.maker.alpha"), beta, beta, beta});
  // Wait for a slide that brings beta in, then time the pause before the next slide.
  double endedAt = -1, nextAt = -1;
  // Holds the state of the last check, so that the end of a slide is seen as the change from
  // sliding to not sliding.
  bool sliding = false;
  ASSERT_TRUE(s.UntilReal(
      [&] {
        double now = s.app().world().clock.realTime;
        // The app shown has to be beta: a slide that ended on alpha would time the shorter pause.
        if (sliding && !widget->checkTransition && widget->tempAdPackage == "com.maker.beta" && endedAt < 0)
          endedAt = now;
        // This needs endedAt, and both are set once, so the two times belong to neighbouring
        // slides.
        if (endedAt >= 0 && widget->checkTransition && nextAt < 0) nextAt = now;
        sliding = widget->checkTransition;
        return nextAt >= 0;
      },
      30));
  EXPECT_NEAR(nextAt - endedAt, 6, 0.2) << "three listings of beta";
}

// Offline or failing, the next icon is asked for again only after a switch interval, doubling each time.
TEST_F(PromoTest, AFailingNextIconIsRetriedWithBackOff) {
  Serve("com.maker.alpha", {.body = Png(32, 32)});
  Serve("com.maker.beta", {.body = Png(32, 32)});
  GameSession& s = Open({Address("com.maker.alpha"), Address("com.maker.beta")});
  ASSERT_TRUE(s.UntilReal([&] { return IconShown(); }));
  std::string other = widget->tempAdPackage == "com.maker.alpha" ? "com.maker.beta" : "com.maker.alpha";
  // The route changes after the first icon is up, so the failure hits the next icon and not the
  // one shown.
  Serve(other, {.status = 503});
  // Picked at 2 s, then asked again 2 s and 4 s after each failure: by 11 s three asks, never a flood.
  double until = s.world().clock.realTime + 11;
  s.UntilReal([&] { return s.world().clock.realTime >= until; }, 10);
  // The asks fall at about 2, 4 and 8 s, and the one after them would wait until 16 s. Two are
  // enough to show that it tries again, and more than three would mean that the wait does not
  // grow.
  EXPECT_GE(RequestsFor(other), 2);
  EXPECT_LE(RequestsFor(other), 3);
  // Here lies the difference from a failing first icon, which switches the widget off.
  EXPECT_TRUE(Active()) << "the shown icon stays";
  EXPECT_FALSE(std::filesystem::exists(CachePath(other)));
}

TEST_F(PromoTest, CloseHidesForElevenSecondsOfGameTime) {
  Serve("com.maker.alpha", {.body = Png(32, 32)});
  GameSession& s = Open({Address("com.maker.alpha")});
  ASSERT_TRUE(s.UntilReal([&] { return IconShown(); }));
  s.Tap(*widget->object().Find("Close"));
  EXPECT_FALSE(Active());
  s.world().clock.SetScale(0);
  // With the scale at 0 these 20 s add nothing to the wait, though they are longer than its 11 s.
  s.Seconds(20);
  EXPECT_FALSE(Active()) << "paused game time does not count";
  s.world().clock.SetScale(1);
  // 10.8 s of game time are just short of the 11, and the next 0.4 s bring it to 11.2.
  s.Seconds(10.8);
  EXPECT_FALSE(Active());
  s.Seconds(0.4);
  EXPECT_TRUE(Active());
}

TEST(StoreLinkTest, TheStoreAppOnAndroidAndTheWebPageElsewhereForCheckedIdsOnly) {
  using eng::PlatformKind;
  struct Case {
    PlatformKind platform;
    std::string package;
    std::string link;
  };
  // An empty link means that the id was refused. The ampersand would add a parameter to the
  // address and the slash would change its path, so such an id must not reach the link on any
  // platform.
  const Case cases[] = {
      {PlatformKind::Android, "com.maker.alpha", "market://details?id=com.maker.alpha"},
      {PlatformKind::Desktop, "com.maker.alpha", "https://play.google.com/store/apps/details?id=com.maker.alpha"},
      {PlatformKind::Web, "alpha_2", "https://play.google.com/store/apps/details?id=alpha_2"},
      {PlatformKind::Desktop, "", ""},
      {PlatformKind::Desktop, "com.maker&x=1", ""},
      {PlatformKind::Web, "com.maker/../x", ""},
      {PlatformKind::Android, "com.maker alpha", ""},
      {PlatformKind::Desktop, "caf\xc3\xa9", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StoreLink(c.platform, c.package), c.link) << eng::PlatformName(c.platform) << " \"" << c.package << '"';
}

TEST_F(PromoTest, ATapOpensTheShownAppsStorePageOnlyOnceItIsShown) {
  struct Case {
    eng::PlatformKind platform;
    std::string link;
  };
  const Case cases[] = {{eng::PlatformKind::Android, "market://details?id=com.maker.alpha"},
                        {eng::PlatformKind::Desktop, "https://play.google.com/store/apps/details?id=com.maker.alpha"},
                        {eng::PlatformKind::Web, "https://play.google.com/store/apps/details?id=com.maker.alpha"}};
  // The delay keeps the icon away during the first frames, which gives the early call below its
  // chance.
  Serve("com.maker.alpha", {.body = Png(32, 32), .delayMs = 300});
  for (const Case& c : cases) {
    SCOPED_TRACE(eng::PlatformName(c.platform));
    session.reset();
    std::filesystem::remove(CachePath("com.maker.alpha"));  // so that each run waits for the answer
    GameSession& s = Open({Address("com.maker.alpha")}, c.platform);
    s.Frames(3);
    ASSERT_TRUE(Active());
    // The handler is called directly, so the test covers its own check and not just whether a tap
    // would land.
    widget->OnMiniaddicon();
    EXPECT_TRUE(s.app().openedLinks().empty()) << "nothing on screen yet";
    ASSERT_TRUE(s.UntilReal([&] { return IconShown(); }));
    s.Tap(widget->object());
    // Exactly one link: the early call left none behind, and one tap opens one page.
    ASSERT_EQ(s.app().openedLinks().size(), 1u);
    EXPECT_EQ(s.app().openedLinks()[0], c.link);
  }
  EXPECT_TRUE(log.Has("Count-1"));
}

// A list of many unusable addresses costs one pass and one line, however often the widget is enabled.
TEST_F(PromoTest, ManyUnusableAddressesAreCountedInOneLine) {
  // The one good address at the end shows that the whole list was gone through: 40001 entries, of
  // which 40000 are skipped.
  std::vector<std::string> list(40000, "../../evil");
  list.push_back(Address("com.maker.alpha"));
  GameSession& s = Open(list);
  for (int i = 0; i < 3; ++i) {
    // Switching off and on again enables the widget three more times; if it went through the list
    // again, the log would hold more than one line.
    widget->object().SetActive(false);
    widget->object().SetActive(true);
    s.Frames(2);
  }
  int lines = 0;
  for (auto& l : log.lines) lines += l.find("MiniADdIcon_script: skipped") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(log.Has("skipped 40000 of 40001 addresses"));
}

TEST_F(PromoTest, AnEmptyOrUnusableListSwitchesTheWidgetOffOnEveryPlatformAndEnabling) {
  for (auto platform : {eng::PlatformKind::Android, eng::PlatformKind::Desktop}) {
    for (const std::vector<std::string>& list :
         {std::vector<std::string>{}, std::vector<std::string>{"../../evil", "http://h.com/%2e%2e.png"}}) {
      SCOPED_TRACE(::testing::Message() << eng::PlatformName(platform) << ", " << list.size() << " addresses");
      session.reset();
      GameSession& s = Open(list, platform);
      // No frame is run in between: the widget is off as soon as the menu has loaded.
      EXPECT_FALSE(Active());
      // Enabling it by hand must not bring back an empty widget; within three frames it is off
      // again.
      widget->object().SetActive(true);
      s.Frames(3);
      EXPECT_FALSE(Active());
      // The count covers the cases so far as well, so not one of them may have asked the server
      // for anything.
      EXPECT_EQ(server.TotalRequests(), 0);
    }
  }
  // The message gives the first refused address in quotes as an example and counts the rest.
  EXPECT_TRUE(log.Has("skipped 2 of 2 addresses, not http(s) naming a package; the first \"../../evil\""));
}

}  // namespace
}  // namespace game
