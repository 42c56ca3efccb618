// House promotion for the game: store links, our own banner and full-screen panel, the consent question.
// Everything is local: links go to the platform's store through App::OpenLink, pictures and texts are ours.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/ui/controls.h"
#include "engine/ui/widgets.h"

namespace kit {

// A store package id: dot-separated segments (`minSegments` at least) of ASCII letters, digits and '_',
// each starting with a letter; 255 characters at most.
bool IsPackageId(std::string_view id, int minSegments = 2);
// The store page of a package: the store app's address on Android, the store's web page elsewhere (a desktop
// or a browser has no handler for the app's scheme). The id is taken as it is: check it first.
std::string StorePage(eng::PlatformKind platform, std::string_view packageId);
// Percent-encodes every byte outside A-Z a-z 0-9 - . _ ~ (a space becomes %20).
std::string EncodeForLink(std::string_view text);
// A promoted list file's text: a JSON array of address texts. `label` names the file in errors.
eng::Result<std::vector<std::string>> ParsePromoList(std::string_view text, const std::string& label);

// The game's one link to its store pages and banner state; a root object kept across scene loads.
class Ads : public eng::Behaviour {
  ENG_CLASS(Ads)
 public:
  std::string packageId = "com.targetrange.game";
  std::string publisherId = "Target Range Games";
  std::string promoListAsset = "ads/promo.json";  // below the assets folder

  // The live one of the active world, made (and kept) when no scene placed one.
  static Ads* Instance();
  static Ads& Of(eng::World& world);
  static Ads* Find(const eng::World& world);  // never makes one; null when none is live

  void Rate();      // the game's store page
  void MoreApps();  // the publisher's store page
  // Opens a store address; away from the phone store app it is the store's web page in the browser, and a
  // short notice on screen says so, since the game's window stays in front.
  void OpenStoreLink(const std::string& url);
  const std::string& notice() const { return notice_; }  // the notice on screen now, or empty
  static constexpr const char* kBrowserNotice = "Store page opened in your browser";
  static constexpr float kNoticeSeconds = 3;
  void ShowBanner() { bannerVisible_ = true; }
  void HideBanner() { bannerVisible_ = false; }
  bool bannerVisible() const { return bannerVisible_; }

  const std::vector<std::string>& promotedIcons() const { return promotedIcons_; }
  void SetPromotedIcons(std::vector<std::string> list) { promotedIcons_ = std::move(list); }
  // One address of the list chosen at random (the seeded generator); empty when the list is.
  std::string RandomPromotedIcon() const;
  // Reads promoListAsset, or the process's list when one was given; on an error (logged, naming the
  // file) the list is empty.
  eng::Result<void> LoadPromoList();
  // A list for every Ads of this process instead of the asset (the --promo-list option).
  static void UsePromoList(std::vector<std::string> list);

  void OnCreate() override;
  void OnFrame() override;
  void OnImmediateGui() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kHideBanner = "HideBanner";
  static void Reflect(eng::ClassBuilder<Ads>& c);

 private:
  bool bannerVisible_ = false;
  std::string notice_;
  float noticeLeft_ = 0;  // real seconds
  std::vector<std::string> promotedIcons_;
};

// Our own banner strip along the bottom of its panel, shown while this is enabled and Ads says so.
class BannerSpot : public eng::Behaviour {
  ENG_CLASS(BannerSpot)
 public:
  std::string message = "Target Range - more levels inside!";
  float height = 90;  // reference pixels

  bool stripShown() const;
  eng::SceneObject* strip() const { return strip_.get(); }

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(eng::ClassBuilder<BannerSpot>& c);

 private:
  void Sync();
  eng::Ref<eng::SceneObject> strip_;
  eng::Ref<eng::UiGroup> group_;  // alpha 0 hides the strip without touching object activity
};

// A full-screen house promotion with a close button, built below its object and hidden until Show.
class InterstitialSpot : public eng::Behaviour {
  ENG_CLASS(InterstitialSpot)
 public:
  std::string message = "New ranges and bows - play on!";

  void Show();
  void Close();
  bool showing() const;
  eng::SceneObject* panel() const { return panel_.get(); }
  eng::Button* closeButton() const { return close_.get(); }

  void OnCreate() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kShow = "Show";
  static void Reflect(eng::ClassBuilder<InterstitialSpot>& c);

 private:
  eng::Ref<eng::SceneObject> panel_;
  eng::Ref<eng::Button> close_;
};

// Asks once whether ads may use personal data; the answer is stored as "AdsConsent" (1 yes, 0 no).
class ConsentScreen : public eng::Behaviour {
  ENG_CLASS(ConsentScreen)
 public:
  static constexpr const char* kKey = "AdsConsent";
  // Designer objects; without a panel one is built below this object with its own buttons. Give the
  // buttons here or bind them to Accept/Decline in the scene, not both.
  eng::Ref<eng::SceneObject> panel;
  eng::Ref<eng::Button> acceptButton;
  eng::Ref<eng::Button> declineButton;

  void Accept() { Answer(1); }
  void Decline() { Answer(0); }
  bool answered() const { return answered_; }
  double answerTime() const { return answerTime_; }  // real seconds; 0 when answered in an earlier run
  bool consentGiven() const;

  void OnCreate() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kAccept = "Accept";
  static void Reflect(eng::ClassBuilder<ConsentScreen>& c);

 private:
  void Answer(int value);
  void Build();
  bool answered_ = false;
  double answerTime_ = 0;
};

// The first screen: once consent is answered (or was answered in an earlier run) it waits `waitSeconds`
// of real time and loads build index `nextScene`.
class SplashScreen : public eng::Behaviour {
  ENG_CLASS(SplashScreen)
 public:
  eng::Ref<ConsentScreen> consent;  // none: the wait runs from the start
  float waitSeconds = 6;
  int nextScene = 1;

  void OnStart() override;
  void OnFrame() override;

  static void Reflect(eng::ClassBuilder<SplashScreen>& c);

 private:
  double waitFrom_ = -1;  // real seconds; -1 until consent is answered
  bool loading_ = false;
};

// Makes the classes above known to scene files.
void RegisterAdsTypes();

}  // namespace kit
