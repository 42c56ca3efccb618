// House promotion: store links, the promo list file, the banner's life with its scene, the full-screen
// panel, the consent answer across runs, and the one shared Ads.
#include "kits/ads/ads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/app.h"
#include "tests/common/support.h"

namespace {

using eng::PlatformKind;
using kit::Ads;

// Scene A places the Ads (as a root) with a banner and a rate button; B has only a button bound late.
constexpr const char* kSceneA = R"({"objects": [
  {"name": "Ads", "components": [{"type": "Ads", "packageId": "com.example.range_two"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bottom", "components": [{"type": "UiRect"}, {"type": "BannerSpot"}]},
    {"name": "Rate", "components": [{"type": "UiRect"},
      {"type": "Button", "onClick": [{"target": "Ads", "method": "Rate"}]}]}
  ]}
]})";
// No Ads is placed in this scene, so its button can only reach one that was kept from before.
constexpr const char* kSceneB = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "More", "components": [{"type": "UiRect"},
      {"type": "Button", "onClick": [{"target": "*/Ads", "method": "MoreApps"}]}]}
  ]}
]})";

// Replaces an existing file. The folders are made first because a stream does not create them, and
// the unnamed stream closes at the end of its statement, so the text is on disk when this returns.
void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

class AdsTest : public ::testing::Test {
 protected:
  // Only writes the files and registers the types; no application exists until a test calls Start.
  void SetUp() override {
    kit::RegisterAdsTypes();
    WriteFile(assets.File("scenes/build.json"), R"({"scenes": ["A", "B"]})");
    WriteFile(assets.File("scenes/A.json"), kSceneA);
    WriteFile(assets.File("scenes/B.json"), kSceneB);
  }
  // promo: the promo list file's text; nullopt leaves the file out.
  eng::App& Start(std::optional<std::string> promo = "[]") {
    // Leaving the file out does not delete one written by an earlier Start in the same test.
    if (promo) WriteFile(assets.File("ads/promo.json"), *promo);
    // The old application must be gone before the next one opens the same folders; assigning alone
    // would build the new one while the old still lived. Pointers into the old world are dead
    // after this.
    app.reset();
    app = std::make_unique<eng::App>(
        eng::AppOptions{.headless = true, .dataDir = data.path(), .assetsDir = assets.path()});
    // An ASSERT cannot be used here, because it returns nothing and this function returns a
    // reference.
    EXPECT_TRUE(app->Start());
    return *app;
  }
  // The path must name an object with a Button, since neither lookup is checked.
  eng::Button& ButtonAt(const char* path) { return *app->world().FindByPath(path)->Get<eng::Button>(); }

  testing_support::TempDir data;
  testing_support::TempDir assets;
  testing_support::LogCapture log;
  // Declared last so that it is destroyed first, while its folders and the log capture still
  // exist.
  std::unique_ptr<eng::App> app;
};

// --- Links ---

struct LinkCase {
  PlatformKind platform;
  bool rate;  // Rate, else MoreApps
  // Shows up in the MoreApps links only; the Rate links are built from the package id.
  const char* publisher;
  const char* link;
};

class AdsLinkTest : public AdsTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(AdsLinkTest, OpensTheStorePageOfThePlatform) {
  const LinkCase& c = GetParam();
  Start().SetPlatform(c.platform);
  Ads* ads = Ads::Instance();
  ads->publisherId = c.publisher;
  c.rate ? ads->Rate() : ads->MoreApps();
  // Compares the whole list, so a second opened link would fail as well.
  EXPECT_EQ(app->openedLinks(), std::vector<std::string>{c.link});
  // Away from the phone the page opens in the browser behind the game's window: the screen says so, for a
  // few seconds of real time.
  bool browser = c.platform != PlatformKind::Android;
  EXPECT_EQ(ads->notice(), browser ? Ads::kBrowserNotice : "");
  // With game time stopped, the notice can only run out on real time.
  app->world().clock.SetScale(0);
  // Counts a frame as 1/60 s and stops half a second before the notice is due to go. The 60 frames
  // after it add a second, ending half a second past that moment.
  for (int i = 0; i * (1 / 60.0f) < Ads::kNoticeSeconds - 0.5f; ++i) app->RunFrame();
  EXPECT_EQ(ads->notice(), browser ? Ads::kBrowserNotice : "") << "still up";
  for (int i = 0; i < 60; ++i) app->RunFrame();
  EXPECT_EQ(ads->notice(), "");
}

// The publisher's name is percent-encoded byte by byte: a space becomes %20 and not a plus, the
// two UTF-8 bytes of the accented letter become %C3%A9, and &, +, ?, = and # are encoded because
// they would otherwise have a meaning of their own in the link.
INSTANTIATE_TEST_SUITE_P(
    Platforms, AdsLinkTest,
    ::testing::Values(
        LinkCase{PlatformKind::Android, true, "X", "market://details?id=com.targetrange.game"},
        LinkCase{PlatformKind::Desktop, true, "X", "https://play.google.com/store/apps/details?id=com.targetrange.game"},
        LinkCase{PlatformKind::Web, true, "X", "https://play.google.com/store/apps/details?id=com.targetrange.game"},
        LinkCase{PlatformKind::Android, false, "Target Range Games", "market://search?q=pub:Target%20Range%20Games"},
        LinkCase{PlatformKind::Desktop, false, "Target Range Games",
                 "https://play.google.com/store/search?q=pub:Target%20Range%20Games"},
        LinkCase{PlatformKind::Android, false, "A&B+C/D?e=f", "market://search?q=pub:A%26B%2BC%2FD%3Fe%3Df"},
        LinkCase{PlatformKind::Android, false, "Caf\xC3\xA9 #1", "market://search?q=pub:Caf%C3%A9%20%231"}));

TEST(PackageIdTest, AcceptsOnlyDottedSegmentsStartingWithALetter) {
  struct Case {
    std::string id;
    bool ok;
  };
  // The length limit is tried on both sides, at 2 + 253 = 255 and 2 + 254 = 256 characters. Digits
  // and underscores may appear in a segment but not begin one, and characters that could alter a
  // link, such as & and /, are refused.
  const std::vector<Case> cases = {
      {"com.targetrange.game", true},
      {"a.b", true},
      {"Com.My_Game2.x_1", true},
      {"a." + std::string(253, 'b'), true},  // 255 characters
      {"a." + std::string(254, 'b'), false},
      {"", false},
      {"game", false},  // one segment
      {"com..game", false},
      {".com.game", false},
      {"com.game.", false},
      {"com.1game", false},
      {"com._game", false},
      {"com.my-game", false},
      {"com.my game", false},
      {"com.game/../x", false},
      {"com.game&id=x", false},
      {"com.g\xC3\xA9", false},
  };
  for (auto& c : cases) EXPECT_EQ(kit::IsPackageId(c.id), c.ok) << '"' << c.id << '"';
}

TEST_F(AdsTest, ABadPackageIdOpensNothingAndLogs) {
  Start().SetPlatform(PlatformKind::Android);
  Ads* ads = Ads::Instance();
  // Put into a link unchecked, this id would add a second query parameter.
  ads->packageId = "com.game&referrer=x";
  ads->Rate();
  EXPECT_TRUE(app->openedLinks().empty());
  EXPECT_TRUE(log.Has("\"com.game&referrer=x\" is not a package id"));
}

TEST_F(AdsTest, SceneButtonsCallTheSharedAdsByNameAcrossSceneLoads) {
  Start().SetPlatform(PlatformKind::Android);
  ASSERT_TRUE(app->scenes().Load("A"));
  ButtonAt("Canvas/Rate").Click();
  EXPECT_EQ(app->openedLinks(), std::vector<std::string>{"market://details?id=com.example.range_two"})
      << "the designer's package id from the scene";
  // Remembered to show that the same object, not a fresh copy, serves the next scene.
  Ads* placed = Ads::Instance();
  ASSERT_TRUE(app->scenes().Load("B"));
  app->RunFrame();
  EXPECT_EQ(Ads::Instance(), placed) << "the scene's Ads is kept";
  ButtonAt("Canvas/More").Click();
  ASSERT_EQ(app->openedLinks().size(), 2u);
  // Scene A sets only the package id, so the search uses the default publisher. The list of opened
  // links keeps growing, hence the second entry.
  EXPECT_EQ(app->openedLinks()[1], "market://search?q=pub:Target%20Range%20Games");
}

TEST(AdsWithoutAppTest, ABareWorldOpensAndReadsNothing) {
  testing_support::LogCapture log;
  eng::World world;
  // Of takes the world directly, so an Ads can be had where no application is running; the link
  // and the promo list then end in a logged line.
  Ads& ads = Ads::Of(world);
  ads.Rate();
  ads.MoreApps();
  EXPECT_TRUE(ads.promotedIcons().empty());
  EXPECT_TRUE(log.Has("no application to open the store page"));
  EXPECT_TRUE(log.Has("ads/promo.json: no application"));
}

// --- The shared instance ---

TEST_F(AdsTest, InstanceIsMadeOnceAndKeptAcrossSceneLoads) {
  Start();
  // Find only looks, while Instance makes the object when there is none.
  EXPECT_EQ(Ads::Find(app->world()), nullptr);
  Ads* first = Ads::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Ads::Instance(), first);
  // An empty scene takes the old scene's objects away, so an Ads that belonged to the scene would
  // go with them.
  app->world().ReplaceScene({});
  app->RunFrame();
  EXPECT_EQ(Ads::Instance(), first);
  EXPECT_EQ(app->world().FindAll<Ads>(true).size(), 1u);
}

TEST_F(AdsTest, ASecondPlacedAdsGivesWayToTheKeptOne) {
  Start();
  // Here the shared Ads exists before scene A brings its own, the reverse of the test where the
  // scene's one comes first and is kept.
  Ads* kept = Ads::Instance();
  ASSERT_TRUE(app->scenes().Load("A"));
  app->RunFrame();
  EXPECT_EQ(Ads::Instance(), kept);
  EXPECT_EQ(app->world().FindAll<Ads>(true).size(), 1u);
  EXPECT_TRUE(log.Has("already has one"));
}

// --- The promo list ---

struct PromoCase {
  // Also becomes the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  std::optional<std::string> text;  // nullopt: no file
  std::vector<std::string> list;
  const char* error;  // found in the logged line; null: none
};

class AdsPromoTest : public AdsTest, public ::testing::WithParamInterface<PromoCase> {};

TEST_P(AdsPromoTest, LoadsAListOfTextsOrLogsTheFileAndStaysEmpty) {
  const PromoCase& c = GetParam();
  Start(c.text);
  Ads* ads = Ads::Instance();
  EXPECT_EQ(ads->promotedIcons(), c.list);
  if (c.error) {
    EXPECT_TRUE(log.Has(std::string("ads/promo.json: ") + c.error));
    // Loading again reports the failure to the caller too, as the first load can only be judged by
    // its log line.
    EXPECT_FALSE(ads->LoadPromoList());
  } else {
    EXPECT_FALSE(log.Has("ads/promo.json"));
  }
}

// One bad entry drops the whole list: the row with a 3 in it ends up empty although its first name
// is fine, and the error counts from 0, so [1] is the second entry. An empty list is a valid
// answer and logs nothing, while a missing file is logged.
INSTANTIATE_TEST_SUITE_P(
    Files, AdsPromoTest,
    ::testing::Values(PromoCase{"Empty", "[]", {}, nullptr},
                      PromoCase{"Good", R"(["icons/bow_range.png", "icons/night_shoot.png"])",
                                {"icons/bow_range.png", "icons/night_shoot.png"}, nullptr},
                      PromoCase{"NotAList", R"({"icons": ["a.png"]})", {}, "expected a list"},
                      PromoCase{"ANumber", R"(["a.png", 3])", {}, "[1] is not a text"},
                      PromoCase{"BadJson", R"(["a.png",)", {}, "not JSON"},
                      PromoCase{"NumberTooLarge", R"(["a.png", 665E665])", {}, "not JSON"},
                      PromoCase{"Missing", std::nullopt, {}, "cannot be read"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, PromoListNamesOutsideTheAssetsAreRefused) {
  Start();
  WriteFile(data.File("promo.json"), R"(["x.png"])");
  Ads* ads = Ads::Instance();
  // Climbs out of the assets folder into the data folder beside it, where a valid list is waiting.
  ads->promoListAsset = "../" + std::filesystem::path(data.path()).filename().string() + "/promo.json";
  EXPECT_FALSE(ads->LoadPromoList());
  EXPECT_TRUE(ads->promotedIcons().empty());
  // This wording shows that the name itself was refused; a file that was merely not found would
  // give a different message.
  EXPECT_TRUE(log.Has("not an asset name"));
}

TEST_F(AdsTest, TheShippedPromoListIsEmpty) {
  // With no assets folder given, the application falls back on its own, so the list that comes
  // with the game is read.
  app = std::make_unique<eng::App>(eng::AppOptions{.headless = true, .dataDir = data.path()});
  ASSERT_TRUE(app->Start());
  EXPECT_TRUE(Ads::Instance()->promotedIcons().empty());
  // A failed load also leaves the list empty; the silent log shows that the file was read.
  EXPECT_FALSE(log.Has("ads/promo.json"));
  Ads::Instance()->SetPromotedIcons({"a.png"});
  EXPECT_EQ(Ads::Instance()->promotedIcons(), std::vector<std::string>{"a.png"});
}

// --- Banner ---

class AdsBannerTest : public AdsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AdsBannerTest, ShowsWithItsPanelAndHidesWhenTheSceneIsLeft) {
  Start();
  ASSERT_TRUE(app->scenes().Load("A"));
  app->RunFrame();
  auto* spot = app->world().FindByPath("Canvas/Bottom")->Get<kit::BannerSpot>();
  ASSERT_NE(spot, nullptr);
  ASSERT_NE(spot->strip(), nullptr);
  EXPECT_NE(spot->strip()->GetInChildren<eng::Label>(), nullptr);
  EXPECT_TRUE(Ads::Instance()->bannerVisible());
  EXPECT_TRUE(spot->stripShown());

  // The banner has to go whether another scene is loaded or the world is simply emptied, so both
  // ways out are tried.
  if (GetParam())
    ASSERT_TRUE(app->scenes().Load("B"));
  else
    app->world().ReplaceScene({});
  app->RunFrame();
  // Asks the Ads, which outlives the scene; spot went with its scene and must not be used any
  // more.
  EXPECT_FALSE(Ads::Instance()->bannerVisible());
}

INSTANTIATE_TEST_SUITE_P(Leaving, AdsBannerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SceneLoad" : "ReplaceScene"; });

TEST_F(AdsTest, BannerFollowsItsObjectAndHideBannerByName) {
  Start();
  ASSERT_TRUE(app->scenes().Load("A"));
  app->RunFrame();
  eng::SceneObject* bottom = app->world().FindByPath("Canvas/Bottom");
  auto* spot = bottom->Get<kit::BannerSpot>();
  Ads* ads = Ads::Instance();

  bottom->SetActive(false);
  // No frame runs between the switch and the check, so the banner has to follow its object at
  // once.
  EXPECT_FALSE(ads->bannerVisible());
  bottom->SetActive(true);
  EXPECT_TRUE(ads->bannerVisible());
  EXPECT_TRUE(spot->stripShown());

  // Called by name, the way a scene's button would do it.
  ASSERT_TRUE(ads->Call(kit::Ads::kHideBanner));
  app->RunFrame();
  EXPECT_FALSE(spot->stripShown());
  // The strip object still exists after hiding; its group's alpha of 0 is what keeps it off the
  // screen.
  EXPECT_EQ(spot->strip()->Get<eng::UiGroup>()->alpha, 0.0f) << "the strip is not drawn";
}

// --- Full-screen promotion ---

TEST_F(AdsTest, InterstitialShowsAndItsCloseButtonHidesIt) {
  Start();
  auto* spot = app->world().Create("Canvas")->Add<kit::InterstitialSpot>();
  // Adding the spot must not open the panel; it waits for a call to Show.
  EXPECT_FALSE(spot->showing());
  ASSERT_TRUE(spot->Call(kit::InterstitialSpot::kShow));
  EXPECT_TRUE(spot->showing());
  EXPECT_NE(spot->panel()->GetInChildren<eng::Label>(), nullptr);
  spot->closeButton()->Click();
  EXPECT_FALSE(spot->showing());
}

// --- Consent ---

struct ConsentCase {
  const char* button;  // built child clicked
  // The number kept in the store: 1 for consent, 0 for refusal.
  int stored;
};

class AdsConsentTest : public AdsTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(AdsConsentTest, AsksOnFirstStartOnlyAndKeepsTheAnswer) {
  const ConsentCase& c = GetParam();
  Start();
  // No panel is assigned, so the screen builds its own, with the Accept and Decline children that
  // the cases name.
  auto* screen = app->world().Create("Canvas")->Add<kit::ConsentScreen>();
  ASSERT_NE(screen->panel.get(), nullptr);
  EXPECT_TRUE(screen->panel->activeInHierarchy());
  EXPECT_FALSE(screen->answered());
  // Moves the real clock on from 0, so the answer's time can be told from the 0 that stands for no
  // answer in this run.
  for (int i = 0; i < 5; ++i) app->RunFrame();

  screen->panel->Find(c.button)->Get<eng::Button>()->Click();
  EXPECT_TRUE(screen->answered());
  EXPECT_FALSE(screen->panel->activeInHierarchy());
  // The fallback of -1 keeps a missing answer apart from a stored 0, which means declined.
  EXPECT_EQ(app->store().GetInt(kit::ConsentScreen::kKey, -1), c.stored);
  EXPECT_EQ(screen->consentGiven(), c.stored == 1);
  EXPECT_DOUBLE_EQ(screen->answerTime(), app->world().clock.realTime);
  EXPECT_GT(screen->answerTime(), 0);

  Start();  // a new run on the same data folder
  auto* again = app->world().Create("Canvas")->Add<kit::ConsentScreen>();
  EXPECT_TRUE(again->answered());
  // The answer came from the store and was not given in this run, so it has no time.
  EXPECT_EQ(again->answerTime(), 0);
  EXPECT_FALSE(again->panel->activeInHierarchy());
  EXPECT_EQ(again->consentGiven(), c.stored == 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, AdsConsentTest,
                         ::testing::Values(ConsentCase{"Accept", 1}, ConsentCase{"Decline", 0}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(AdsTest, ConsentAnswersByNameOnADesignerPanel) {
  Start();
  // Fields are set before the object wakes, as the loader does.
  eng::SceneObject* root = app->world().Create("Canvas");
  // Keeps the consent screen asleep until its panel is assigned; waking without one, it would
  // build a panel of its own.
  root->SetActive(false);
  eng::SceneObject* panel = app->world().Create("Question", root);
  auto* designed = root->Add<kit::ConsentScreen>();
  designed->panel = panel;
  root->SetActive(true);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_EQ(panel->ChildCount(), 0u) << "nothing is built on a designer panel";
  ASSERT_TRUE(designed->Call(kit::ConsentScreen::kAccept));
  EXPECT_FALSE(panel->activeInHierarchy());
  // A designer's panel ends in the same stored answer as the built one.
  EXPECT_EQ(app->store().GetInt(kit::ConsentScreen::kKey, -1), 1);
}

}  // namespace
