// Store-link buttons, the banner hook and the privacy notice.
#include "game/promotion/store_links.h"

#include "kits/ads/ads.h"

namespace game {

namespace {

// The instance of the moment, held weakly: one gone by the tap (or at quit) makes the tap a no-op.
eng::Ref<kit::Ads> CurrentAds() { return eng::Ref<kit::Ads>(kit::Ads::Instance()); }

}  // namespace

void MoreGames::OnCreate() {
  MoreAppsButton = object().Get<eng::Button>();
  if (eng::Button* b = MoreAppsButton.get())
    b->Listen([ads = CurrentAds()] {
      if (kit::Ads* a = ads.get()) a->MoreApps();
    });
}

void MoreGames::Reflect(eng::ClassBuilder<MoreGames>&) {}

void RateUS::OnCreate() {
  RateUSButton = object().Get<eng::Button>();
  if (eng::Button* b = RateUSButton.get())
    b->Listen([ads = CurrentAds()] {
      if (kit::Ads* a = ads.get()) a->Rate();
    });
}

void RateUS::Reflect(eng::ClassBuilder<RateUS>&) {}

void hideBanner::OnDisable() {
  if (kit::Ads* ads = kit::Ads::Find(world())) ads->HideBanner();
}

void privacypolicy::OnPrivacyButtonClicked() {
  eng::SetActive(scrollview, true);
  eng::SetActive(crossbt, true);
  eng::SetActive(privacyButton, false);
}

void privacypolicy::OnExitButtonClicked() {
  eng::SetActive(scrollview, false);
  eng::SetActive(crossbt, false);
  eng::SetActive(privacyButton, true);
}

void privacypolicy::Reflect(eng::ClassBuilder<privacypolicy>& c) {
  c.Field("scrollview", &privacypolicy::scrollview);
  c.Field("crossbt", &privacypolicy::crossbt);
  c.Field("privacyButton", &privacypolicy::privacyButton);
  c.Method("OnPrivacyButtonClicked", &privacypolicy::OnPrivacyButtonClicked);
  c.Method("OnExitButtonClicked", &privacypolicy::OnExitButtonClicked);
}

}  // namespace game
