// Small hooks from screens to the advertising kit and to the in-scene privacy notice: a more-apps and a
// rate button, a banner hidden when its panel goes, and the privacy notice's open and close.
#pragma once
#include "engine/core/reflection.h"
#include "engine/ui/controls.h"

namespace game {

// On a button: a tap opens the publisher's page (beside whatever the designer bound).
class MoreGames : public eng::Behaviour {
  ENG_CLASS(MoreGames)
 public:
  void OnCreate() override;
  static void Reflect(eng::ClassBuilder<MoreGames>& c);

 private:
  eng::Ref<eng::Button> moreAppsButton_;
};

// On a button: a tap opens this game's store page for rating.
class RateUs : public eng::Behaviour {
  ENG_CLASS_NAMED(RateUs, "RateUS")
 public:
  void OnCreate() override;
  static void Reflect(eng::ClassBuilder<RateUs>& c);

 private:
  eng::Ref<eng::Button> rateUsButton_;
};

// Hides the banner when its object is disabled, deactivated or leaves with its scene.
class BannerHider : public eng::Behaviour {
  ENG_CLASS_NAMED(BannerHider, "hideBanner")
 public:
  void OnDisable() override;
  static void Reflect(eng::ClassBuilder<BannerHider>&) {}
};

class PrivacyPolicy : public eng::Behaviour {
  ENG_CLASS_NAMED(PrivacyPolicy, "privacypolicy")
 public:
  eng::Ref<eng::SceneObject> scrollview;     // the policy text
  eng::Ref<eng::SceneObject> crossbt;        // closes it
  eng::Ref<eng::SceneObject> privacyButton;  // opens it

  void OnPrivacyButtonClicked();
  void OnExitButtonClicked();
  // While the notice shows: its text's own height sets how far it scrolls, and the arrow, page and
  // home/end keys scroll it.
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<PrivacyPolicy>& c);
};

}  // namespace game
