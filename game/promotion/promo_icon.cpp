// The rotating cross-promotion icon: picks, downloads and caches icons, slides the next one in.
#include "game/promotion/promo_icon.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/app.h"
#include "engine/render/drawables.h"
#include "engine/ui/widgets.h"
#include "kits/ads/ads.h"

namespace game {

namespace {

// Shows one promoted icon and, when switching is on, keeps replacing it with another.
// OnImmediateGui picks the first address and starts its load; timers then call NextPick, which
// loads a following icon, and SwitchDecision, which starts the slide. A slide begins only when the
// icon is ready and the switch is due, whichever comes last. SlideStep moves the object and ends
// in Rearrange, which starts the next round. Loads try the file cache before the network.
std::string CacheName(const std::string& package) { return package + ".png"; }

// Sprites cover the whole picture, pivot in the middle, 128 pixels a unit.
std::shared_ptr<const eng::Sprite> MakeSprite(const std::shared_ptr<const eng::Texture>& tex) {
  auto s = std::make_shared<eng::Sprite>();
  s->name = tex->name;
  s->texture = tex;
  s->rect = {0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
  s->pixelsPerUnit = 128;
  return s;
}

void DropCached(eng::Files& files, const std::string& name) {
  eng::Log("MiniADdIcon_script: cached {} does not decode; fetching it again", name);
  // A failed delete is only logged; the download goes ahead either way.
  if (auto r = files.Delete(name); !r) eng::Log("{}", r.error());
}

}  // namespace

// Takes the last path segment and cuts it at its last dot, so "com.demo.run.png" gives
// "com.demo.run". Anything that is not an HTTP address, or whose result is no package id, gives no
// value.
std::optional<std::string> IconPackageId(std::string_view address) {
  if (!eng::IsHttpUrl(address)) return std::nullopt;
  std::string_view id = address;
  if (address.find('/') != std::string_view::npos && address.find('.') != std::string_view::npos) {
    id = address.substr(address.rfind('/') + 1);
    // A last segment without an extension is the id itself (the plain rule would cut at -1).
    if (size_t dot = id.rfind('.'); dot != std::string_view::npos) id = id.substr(0, dot);
  }
  if (!kit::IsPackageId(id, 1)) return std::nullopt;
  return std::string(id);
}

// An empty link stands for a package that cannot be opened, and OnMiniaddicon ignores the tap in
// that case.
std::string StoreLink(eng::PlatformKind platform, std::string_view package) {
  return kit::IsPackageId(package, 1) ? kit::StorePage(platform, package) : "";
}

// --- Picking ---

// The kit's instance is made when no scene placed one (a menu started on its own still promotes).
std::vector<std::string> PromoIcon::Addresses() const {
  // Filtered anew on each call, so callers see the list as the ads kit holds it at that moment.
  std::vector<std::string> usable;
  for (const std::string& a : kit::Ads::Of(world()).promotedIcons())
    if (IconPackageId(a)) usable.push_back(a);
  return usable;
}

std::string PromoIcon::Pick(const std::vector<std::string>& list) {
  // An empty list gives an empty address, since there is no index to draw from.
  if (list.empty()) return "";
  return list[eng::Random::Range(0, static_cast<int>(list.size()))];
}

void PromoIcon::Deactivate() { object().SetActive(false); }

// --- Lifecycle ---

// An address that names no package is never fetched, cached or linked; one line counts them, once.
void PromoIcon::OnEnable() {
  if (!skipsLogged_) {
    const std::vector<std::string>& all = kit::Ads::Of(world()).promotedIcons();
    // The count starts at the first bad entry, as everything before it has already passed.
    auto bad = std::find_if(all.begin(), all.end(), [](const std::string& a) { return !IconPackageId(a); });
    if (bad != all.end()) {
      auto count = std::count_if(bad, all.end(), [](const std::string& a) { return !IconPackageId(a); });
      constexpr size_t kShown = 80;  // of the first, enough to recognise it
      eng::LogWarning("MiniADdIcon_script: skipped {} of {} addresses, not http(s) naming a package; the first \"{}{}\"",
                      count, all.size(), bad->substr(0, kShown), bad->size() > kShown ? "..." : "");
      skipsLogged_ = true;
    }
  }
  // Nothing to promote: off on every platform, so no timer runs and nothing is sent.
  if (Addresses().empty()) {
    Deactivate();
    return;
  }
  // Before the first load has begun there is nothing to resume; OnImmediateGui makes the first
  // pick.
  if (!checkurl_) return;
  // On a later enable, an icon already waiting slides in at once. Otherwise the flags are cleared
  // below, so OnImmediateGui picks and loads from the start.
  if (isNicon) {
    SwitchDecision();
    return;
  }
  if (auto* img = object().Get<eng::Image>()) img->SetEnabled(false);
  checkurl_ = false;
  tempurl_.clear();
}

void PromoIcon::OnDisable() {
  // The list may still hold finished requests, because Request sweeps them only when it adds a new
  // one.
  for (auto& r : requests_) app().http().Cancel(r);
  requests_.clear();
}

void PromoIcon::OnStart() {
  checkTransition = false;
  recursivecalls_ = 0;
  if (object().ChildCount() == 0) {
    // The next icon is drawn on the first child, so without a child there is no rotation.
    switchAdIcon = false;
  } else {
    child_ = object().Child(0);
    // Zero markers are the fallback without a UiRect: the slide then has no length and ends at
    // once.
    startMarker_ = endMarker_ = glm::vec3(0);
    if (auto* rect = object().Get<eng::UiRect>()) {
      startMarker_ = {rect->anchoredPosition, 0};
      // The slide ends at an x of minus the width: from 0 with a width of 100 it runs to -100.
      endMarker_ = {-rect->sizeDelta.x, startMarker_.y, startMarker_.z};
    }
  }
  checkurl_ = false;
  checkshowadd_ = true;
  url_.clear();
  miniicon_url_.clear();
  tempAdPackage.clear();
  switchTempAdPackage.clear();
  if (auto* img = object().Get<eng::Image>()) img->SetEnabled(false);
  if (auto* sprite = object().Get<eng::SpriteRenderer>()) sprite->SetEnabled(false);
  // With no component to draw on, the first pass that has an address turns the object off instead
  // of loading.
  if (!object().Get<eng::Image>() && !object().Get<eng::MeshRenderer>() && !object().Get<eng::SpriteRenderer>())
    checkshowadd_ = false;
  if (Addresses().empty()) Deactivate();
}

void PromoIcon::OnImmediateGui() {
  // Runs on the pass after the pick made further down. Setting checkurl_ closes both blocks, so
  // the first load starts once.
  if (!checkurl_ && !tempurl_.empty()) {
    url_ = tempurl_;
    tempAdPackage = IconPackageId(url_).value_or("");
    checkurl_ = true;
    miniicon_url_ = StoreLink(app().platform(), tempAdPackage);
    if (checkshowadd_)
      StartRoutine(FirstIconLoader());
    else
      Deactivate();
    // The object may have been turned off just above, and an inactive one must not go on to pick
    // or slide.
    if (!object().activeInHierarchy()) return;
  }
  if (!checkurl_ && tempurl_.empty()) {
    std::vector<std::string> list = Addresses();
    if (app().platform() == eng::PlatformKind::Android) eng::Log("Count-{}", list.size());
    if (!list.empty()) {
      // A non-empty tempurl_ keeps this block from picking again on the next pass, so the two
      // timers start once per pick.
      tempurl_ = Pick(list);
      if (switchAdIcon) {
        StartRoutine(Timer(kFirstPickSeconds, &PromoIcon::NextPick));
        StartRoutine(Timer(kFirstSwitchSeconds, &PromoIcon::SwitchDecision));
      }
    }
  }
  if (checkTransition) SlideStep();
}

eng::Routine PromoIcon::Timer(float seconds, void (PromoIcon::*then)()) {
  co_await eng::WaitRealSeconds(seconds);
  (this->*then)();
}

// --- Loading ---

void PromoIcon::StartIconLoad(IconLoad& load) {
  std::string name = CacheName(load.package);
  // Leaves either decoding or answer set, which AdvanceIconLoad depends on. A cached file that
  // cannot be read is deleted and downloaded again.
  if (app().files().Exists(name)) {
    if (auto bytes = app().files().Read(name)) {
      load.fromCache = true;
      load.decoding = app().decoder().Decode(std::move(*bytes), name, kMaxIconSide);
      return;
    }
    DropCached(app().files(), name);
  }
  load.answer = Request(load.address);
}

bool PromoIcon::AdvanceIconLoad(IconLoad& load) {
  std::string name = CacheName(load.package);
  if (load.answer && !load.decoding) {
    if (!load.answer->done) return false;
    if (!load.answer->ok()) {
      load.error = load.answer->url + ": " + load.answer->error;
      return true;
    }
    // The body is not moved out, because the same bytes are written to the cache after a
    // successful decode.
    load.decoding = app().decoder().Decode(load.answer->body, name, kMaxIconSide);
    return false;
  }
  if (!load.decoding->done) return false;
  // Clearing decoding lets the download branch above run again if a cached file turns out to be
  // bad.
  auto decoded = std::exchange(load.decoding, nullptr);
  if (decoded->ok()) {
    load.icon = decoded->texture;
    // Written only after decoding, so a reply that is no picture never reaches the cache. A failed
    // write is logged and the icon is still used.
    if (!load.fromCache)
      if (auto r = app().files().Write(name, load.answer->body); !r) eng::Log("{}", r.error());
    return true;
  }
  if (!load.fromCache) {
    load.error = load.answer->url + ": " + decoded->error;
    return true;
  }
  DropCached(app().files(), name);
  // From here the load counts as a download, so a second decode failure ends it instead of
  // looping.
  load.fromCache = false;
  load.answer = Request(load.address);
  return false;
}

std::shared_ptr<const eng::HttpRequest> PromoIcon::Request(const std::string& address) {
  auto request = app().http().Get(address);
  // Drops finished requests before adding the new one, which keeps the list from growing with
  // every rotation; the rest stay for OnDisable to cancel.
  std::erase_if(requests_, [](const auto& r) { return r->done; });
  requests_.push_back(request);
  return request;
}

eng::Routine PromoIcon::FirstIconLoader() {
  // Package and address are copied into the load, so later changes to the members cannot mix two
  // icons during the wait.
  IconLoad load{.package = tempAdPackage, .address = url_};
  StartIconLoad(load);
  // A plain pointer: the frame's `load` lives as long as the wait, and a copy in the awaited lambda would
  // not be released safely by this compiler's coroutines.
  IconLoad* pending = &load;
  co_await eng::WaitUntil([this, pending] { return AdvanceIconLoad(*pending); });
  if (!load.icon) {
    eng::Log("this run");
    eng::Log("{}", load.error);
    // The first icon is not retried here. If the object is enabled again, OnEnable clears the
    // flags and a new pick follows.
    Deactivate();
    co_return;
  }
  Show(load.icon);
}

void PromoIcon::Show(const std::shared_ptr<const eng::Texture>& tex) {
  tempaddsprite_ = MakeSprite(tex);
  // Allows taps: OnMiniaddicon ignores them until an icon has been shown.
  iconShown_ = true;
  // Only the first component found is used, in the order mesh, image, sprite.
  if (auto* mesh = object().Get<eng::MeshRenderer>()) {
    mesh->mesh = quadmesh;
    // A new material is built for the icon, so one shared with other objects is not changed.
    auto material = std::make_shared<eng::Material>();
    material->name = tex->name;
    material->shader = eng::ShaderKind::Sprite;
    material->mainTexture = tex;
    mesh->SetMaterial(material);
  } else if (auto* img = object().Get<eng::Image>()) {
    img->SetEnabled(true);
    img->SetTexture(tex);
  } else if (auto* sprite = object().Get<eng::SpriteRenderer>()) {
    sprite->SetEnabled(true);
    sprite->SetSprite(tempaddsprite_);
  }
}

// --- Rotation ---

void PromoIcon::NextPick() {
  const std::vector<std::string> list = Addresses();
  while (true) {
    // An icon still waiting to slide in must not be overwritten by another pick.
    if (isNicon || !switchAdIcon) return;
    switchurl_ = Pick(list);
    ++recursivecalls_;
    // Draws again while the pick is the package already shown. The limit ends the loop when the
    // list has no other package, and the same one is then loaded again.
    if (IconPackageId(switchurl_).value_or("") != tempAdPackage || recursivecalls_ >= kMaxPicks) break;
  }
  recursivecalls_ = 0;
  switchTempAdPackage = IconPackageId(switchurl_).value_or("");
  StartRoutine(NextIconLoader());
}

eng::Routine PromoIcon::NextIconLoader() {
  IconLoad load{.package = switchTempAdPackage, .address = switchurl_};
  StartIconLoad(load);
  IconLoad* pending = &load;  // as in FirstIconLoader
  co_await eng::WaitUntil([this, pending] { return AdvanceIconLoad(*pending); });
  if (!load.icon) {
    // Offline, this would ask again at once for ever: wait a switch interval, longer each time.
    eng::Log("{}", load.error);
    // Doubles with each failure in a row: with an interval of 2 seconds the waits are 2, 4 and 8,
    // up to kMaxRetrySeconds. A success resets the count.
    float wait = std::min(kMaxRetrySeconds, SwitchInterval() * std::exp2(static_cast<float>(failedFetches_)));
    ++failedFetches_;
    co_await eng::WaitRealSeconds(wait);
    // Starts a fresh pick in a new routine, so one bad address does not block the rotation.
    NextPick();
    co_return;
  }
  std::shared_ptr<const eng::Texture> tex = load.icon;
  failedFetches_ = 0;
  switchtempaddsprite_ = MakeSprite(tex);
  // The next icon goes on the child, which moves with this object during the slide; the object's
  // own image changes only when the slide ends.
  if (object().Get<eng::Image>())
    if (eng::SceneObject* c = child_.get())
      if (auto* img = c->Get<eng::Image>()) img->SetTexture(tex);
  isNicon = true;
  // The switch came due while the icon was still loading, so the slide starts now.
  if (isTransicon_) SwitchDecision();
}

// Starts the slide if the next icon is ready. If not, it sets isTransicon_, and NextIconLoader
// calls back here when the icon arrives.
void PromoIcon::SwitchDecision() {
  if (!switchAdIcon) return;
  if (isNicon) {
    checkTransition = true;
    startTime_ = clock().realTime;
    isTransicon_ = false;
    journeyLength_ = glm::length(endMarker_ - startMarker_);
  } else {
    isTransicon_ = true;
  }
}

void PromoIcon::SetPosition(glm::vec3 p) {
  if (auto* rect = object().Get<eng::UiRect>()) rect->anchoredPosition = {p.x, p.y};
}

void PromoIcon::SlideStep() {
  // A zero-length slide is over at once.
  float fraction = journeyLength_ > 0
                       ? static_cast<float>((clock().realTime - startTime_) * speed / journeyLength_)
                       : 2.0f;
  // The cap keeps a late frame from overshooting the end. With a length of 100 and a speed of 50,
  // one second gives a fraction of 0.5 and the halfway point.
  SetPosition(startMarker_ + (endMarker_ - startMarker_) * std::min(fraction, 1.0f));
  // Only a fraction above 1 ends the slide, which is why a zero-length one is given 2.
  if (fraction <= 1) return;
  checkTransition = false;
  // The object returns to its start and takes the new texture in the same step, so the old icon
  // does not reappear there.
  SetPosition(startMarker_);
  tempaddsprite_ = switchtempaddsprite_;
  if (auto* img = object().Get<eng::Image>(); img && tempaddsprite_) img->SetTexture(tempaddsprite_->texture);
  Rearrange();
}

// Allows two seconds for each listed address containing the current package: three matches give 6
// seconds.
float PromoIcon::SwitchInterval() const {
  int count = 0;
  for (const std::string& a : kit::Ads::Of(world()).promotedIcons())
    if (!tempAdPackage.empty() && a.find(tempAdPackage) != std::string::npos) ++count;
  // No match would switch on every pass.
  return count > 0 ? 2.0f * count : 2.0f;
}

void PromoIcon::Rearrange() {
  // Package and link change together with the picture, so a tap opens what is on screen.
  tempAdPackage = switchTempAdPackage;
  miniicon_url_ = StoreLink(app().platform(), tempAdPackage);
  // Must be cleared before NextPick, which returns at once while an icon is waiting.
  isNicon = false;
  // The timer runs alongside the load started below; a slow load delays the switch but does not
  // cancel it.
  StartRoutine(Timer(SwitchInterval(), &PromoIcon::SwitchDecision));
  NextPick();
}

// --- Buttons ---

void PromoIcon::OnMiniaddicon() {
  if (!iconShown_ || miniicon_url_.empty()) return;  // nothing on screen yet to open
  kit::Ads::Of(world()).OpenStoreLink(miniicon_url_);
}

void PromoIcon::OnCrossbtn() {
  // A press while the object is already off must not queue another return.
  if (!object().activeInHierarchy()) return;
  Deactivate();
  // The callback is found by name and has to arrive while the object is inactive, since it is what
  // turns it on again.
  CallLater(kOnThisObject, kCloseSeconds);
}

void PromoIcon::OnThisObject() { object().SetActive(true); }

void PromoIcon::Reflect(eng::ClassBuilder<PromoIcon>& c) {
  c.Field("switchadicon", &PromoIcon::switchAdIcon);
  c.Field("quadmesh", &PromoIcon::quadmesh);
  c.Field("speed", &PromoIcon::speed);
  c.Field("tempaddpackage", &PromoIcon::tempAdPackage).Dumped();
  c.Field("switchtempaddpackage", &PromoIcon::switchTempAdPackage).Dumped();
  c.Field("isNicon", &PromoIcon::isNicon).Dumped();
  c.Field("checktransition", &PromoIcon::checkTransition).Dumped();
  c.Method("OnMiniaddicon", &PromoIcon::OnMiniaddicon);
  c.Method("OnCrossbtn", &PromoIcon::OnCrossbtn);
  // Registered under the same constant that OnCrossbtn passes to CallLater; without this entry a
  // closed icon would not come back.
  c.Method(kOnThisObject, &PromoIcon::OnThisObject);
}

}  // namespace game
