// Store-link buttons, the banner hook and the privacy notice.
#include "game/promotion/store_links.h"

#include <algorithm>

#include "engine/platform/app.h"
#include "engine/ui/ui.h"
#include "kits/ads/ads.h"

namespace game {

namespace {

// Ties scene buttons and panels to the advertising kit and runs the privacy notice. The two store
// buttons attach a tap handler at creation, which calls the kit if it is still there. Opening the
// notice swaps its button for the text and a close button and hides the banner; closing it
// reverses this. While the text shows, each frame first fits the scrolled content to it, then
// applies the scroll keys.
constexpr float kTextEndMargin = 16;  // reference pixels under the notice's last line

// Depth-first: the object itself is tried before its children, so an outer scroll view wins over
// one nested inside it. Null when the whole subtree has none.
eng::ScrollView* FirstScrollView(eng::SceneObject& o) {
  if (auto* s = o.Get<eng::ScrollView>()) return s;
  for (size_t i = 0; i < o.ChildCount(); ++i)
    if (eng::ScrollView* s = FirstScrollView(*o.Child(i))) return s;
  return nullptr;
}

// The instance of the moment, held weakly: one gone by the tap (or at quit) makes the tap a no-op.
eng::Ref<kit::Ads> CurrentAds() { return eng::Ref<kit::Ads>(kit::Ads::Instance()); }

}  // namespace

void MoreGames::OnCreate() {
  moreAppsButton_ = object().Get<eng::Button>();
  if (eng::Button* b = moreAppsButton_.get())
    b->Listen([ads = CurrentAds()] {
      if (kit::Ads* a = ads.get()) a->MoreApps();
    });
}

void MoreGames::Reflect(eng::ClassBuilder<MoreGames>&) {}

void RateUs::OnCreate() {
  rateUsButton_ = object().Get<eng::Button>();
  if (eng::Button* b = rateUsButton_.get())
    b->Listen([ads = CurrentAds()] {
      if (kit::Ads* a = ads.get()) a->Rate();
    });
}

void RateUs::Reflect(eng::ClassBuilder<RateUs>&) {}

void BannerHider::OnDisable() {
  if (kit::Ads* ads = kit::Ads::Find(world())) ads->HideBanner();
}

// The banner strip along the bottom gives way to the notice's taller panel while it shows.
void PrivacyPolicy::OnPrivacyButtonClicked() {
  eng::SetActive(scrollview, true);
  eng::SetActive(crossbt, true);
  eng::SetActive(privacyButton, false);
  if (kit::Ads* ads = kit::Ads::Find(world())) ads->HideBanner();
}

void PrivacyPolicy::OnExitButtonClicked() {
  eng::SetActive(scrollview, false);
  eng::SetActive(crossbt, false);
  eng::SetActive(privacyButton, true);
  kit::Ads* ads = kit::Ads::Find(world());
  // The banner returns only where this object also carries an active, enabled BannerSpot;
  // elsewhere it stays hidden after the notice closes.
  if (const auto* banner = object().Get<kit::BannerSpot>(); ads && banner && banner->isActiveAndEnabled())
    ads->ShowBanner();
}

void PrivacyPolicy::OnFrame() {
  eng::SceneObject* view = scrollview.get();
  if (!view || !view->activeInHierarchy()) return;
  eng::ScrollView* scroll = FirstScrollView(*view);
  eng::UiRect* content = scroll ? scroll->content.get() : nullptr;
  if (!content) return;
  // Dividing by the scale turns the measured height into reference pixels: 1200 at scale 2 gives
  // 600, and the margin makes it 616. A scale of 0 is skipped, as it would divide by zero.
  if (eng::Label* text = content->object().Get<eng::Label>(); text && scroll->scale() > 0)
    if (const eng::Ui* ui = eng::Ui::Of(world()))
      content->sizeDelta.y = text->Glyphs(ui->fonts()).size.y / scroll->scale() + kTextEndMargin;
  const eng::Input& keys = app().input();
  // One visible height in reference pixels, so 600 at scale 2 pages by 300; the floor keeps the
  // divisor above zero.
  float page = scroll->screenRect().height / std::max(scroll->scale(), 1e-3f);
  if (keys.GetKeyDown("down")) scroll->ScrollBy(scroll->wheelStep);
  if (keys.GetKeyDown("up")) scroll->ScrollBy(-scroll->wheelStep);
  if (keys.GetKeyDown("page down")) scroll->ScrollBy(page);
  if (keys.GetKeyDown("page up")) scroll->ScrollBy(-page);
  if (keys.GetKeyDown("end")) scroll->ScrollBy(scroll->maxScroll());
  if (keys.GetKeyDown("home")) scroll->ScrollTo(0);
}

void PrivacyPolicy::Reflect(eng::ClassBuilder<PrivacyPolicy>& c) {
  c.Field("scrollview", &PrivacyPolicy::scrollview);
  c.Field("crossbt", &PrivacyPolicy::crossbt);
  c.Field("privacyButton", &PrivacyPolicy::privacyButton);
  c.Method("OnPrivacyButtonClicked", &PrivacyPolicy::OnPrivacyButtonClicked);
  c.Method("OnExitButtonClicked", &PrivacyPolicy::OnExitButtonClicked);
}

}  // namespace game
