// Store links, the house banner and panel, and the consent question; no network, only local assets.
#include "kits/ads/ads.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/read_file.h"
#include "engine/core/random.h"
#include "engine/platform/app.h"
#include "engine/scene/loader.h"
#include "engine/ui/gui.h"
#include "engine/ui/style.h"
#include "engine/ui/ui.h"

namespace kit {

namespace {

// Opens store pages, shows a house banner and a house panel, and holds the splash screen until a
// yes/no data question is answered. Banner spots tell the world's shared Ads to show or hide, then
// read its state back every frame. ConsentScreen saves the answer to the store, and SplashScreen
// polls it before it loads the next scene. A promo list handed over for the whole process takes
// the place of the asset file.
constexpr size_t kMaxPackageId = 255;  // characters
constexpr size_t kMaxPublisher = 200;  // characters before encoding

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A child filling its parent, with the given margins (reference pixels).
eng::UiRect* AddFill(eng::SceneObject& o, float margin = 0) {
  auto* r = o.Add<eng::UiRect>();
  r->Stretch();
  // Width and height are relative to the stretched anchors: a margin of 8 gives -16, which is 8
  // for each of two sides.
  r->sizeDelta = {-2 * margin, -2 * margin};
  return r;
}

eng::Label* AddText(eng::World& world, eng::SceneObject& parent, const std::string& text, float size) {
  eng::SceneObject* o = world.Create("Text", &parent);
  AddFill(*o, 8);
  auto* label = o->Add<eng::Label>();
  label->text = text;
  label->fontSize = size;
  label->color = eng::style::kText;
  label->wrap = true;
  return label;
}

}  // namespace

// The id is appended without encoding, so check it with IsPackageId first, as Rate does.
std::string StorePage(eng::PlatformKind platform, std::string_view packageId) {
  return (platform == eng::PlatformKind::Android ? "market://details?id=" : "https://play.google.com/store/apps/details?id=") +
         std::string(packageId);
}

// Every dot-separated segment must start with an ASCII letter and go on with letters, digits or
// underscores. "com.foo.bar" has three segments; "com..bar" and "com.1a" are rejected.
bool IsPackageId(std::string_view id, int minSegments) {
  if (id.empty() || id.size() > kMaxPackageId) return false;
  int segments = 0;
  size_t start = 0;
  // The test is <= so that a trailing dot is caught: for "com." start reaches 4, the size, and the
  // empty segment there fails. After a valid last segment start is size + 1, which ends the loop.
  while (start <= id.size()) {
    size_t end = id.find('.', start);
    if (end == std::string_view::npos) end = id.size();
    std::string_view seg = id.substr(start, end - start);
    if (seg.empty() || !IsAsciiLetter(seg[0])) return false;
    for (char c : seg)
      if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') return false;
    ++segments;
    start = end + 1;
  }
  return segments >= minSegments;
}

// Works byte by byte: a space (0x20) becomes "%20", and a multi-byte UTF-8 character becomes one
// %XX group per byte.
std::string EncodeForLink(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // Made unsigned first, since a negative char would give a negative index into kHex.
    auto c = static_cast<unsigned char>(ch);
    if (IsAsciiLetter(ch) || IsAsciiDigit(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// --- Ads ---

Ads* Ads::Find(const eng::World& world) {
  // Removed entries are passed over, so a rejected duplicate is not handed out. Returns null when
  // none is left and creates nothing, unlike Of.
  for (Ads* a : world.FindAll<Ads>(true))
    if (!a->removed()) return a;
  return nullptr;
}

Ads& Ads::Of(eng::World& world) {
  if (Ads* a = Find(world)) return *a;
  eng::SceneObject* o = world.Create("Ads");
  world.Keep(*o);
  return *o->Add<Ads>();
}

Ads* Ads::Instance() {
  eng::World* world = eng::World::Active();
  return world ? &Of(*world) : nullptr;
}

void Ads::OnCreate() {
  // The one Find returns wins. A duplicate leaves here, before it is kept or loads a promo list.
  if (Ads* first = Find(world()); first && first != this) {
    eng::LogWarning("Ads: {} already has one; this one is removed", first->object().Path());
    world().Remove(*this);
    return;
  }
  // Keeping a child would move it out of its parent while the scene wakes.
  if (object().parent())
    eng::Log("Ads: {} is not a root object, so it ends with its scene", object().Path());
  else
    world().Keep(object());
  (void)LoadPromoList();
}

void Ads::Rate() {
  if (!world().app) {
    eng::LogWarning("Ads: no application to open the store page");
    return;
  }
  if (!IsPackageId(packageId)) {
    eng::LogWarning("Ads: \"{}\" is not a package id; no store page opened", packageId);
    return;
  }
  OpenStoreLink(StorePage(app().platform(), packageId));
}

void Ads::MoreApps() {
  if (!world().app) {
    eng::LogWarning("Ads: no application to open the store page");
    return;
  }
  if (publisherId.empty() || publisherId.size() > kMaxPublisher) {
    eng::LogWarning("Ads: the publisher name is empty or longer than {} characters; no store page opened", kMaxPublisher);
    return;
  }
  // Encoding stops a space or an ampersand in the name from breaking the query: "A & B" becomes
  // "A%20%26%20B".
  std::string query = "pub:" + EncodeForLink(publisherId);
  OpenStoreLink(app().platform() == eng::PlatformKind::Android ? "market://search?q=" + query
                                                                : "https://play.google.com/store/search?q=" + query);
}

void Ads::OpenStoreLink(const std::string& url) {
  if (!world().app) {
    eng::LogWarning("Ads: no application to open {}", url);
    return;
  }
  app().OpenLink(url);
  // Off Android a notice goes up with its full time, even if an earlier one was still showing.
  // OnFrame counts it down and OnImmediateGui draws it.
  if (app().platform() != eng::PlatformKind::Android) {
    notice_ = kBrowserNotice;
    noticeLeft_ = kNoticeSeconds;
  }
}

void Ads::OnFrame() {
  if (noticeLeft_ <= 0) return;
  noticeLeft_ -= world().clock.unscaledDelta;  // menus and pauses stop the scaled clock
  if (noticeLeft_ <= 0) notice_.clear();
}

// At the top middle, over every scene's own interface, on the scale of a 1280x720 screen.
void Ads::OnImmediateGui() {
  const eng::Ui* ui = eng::Ui::Current();
  if (notice_.empty() || !ui) return;
  glm::vec2 screen = ui->screenSize();
  // The smaller ratio fits the box to the tighter side. At 1920x1080 k is 1.5, so the box is 900
  // wide, starts at x = 510 and sits 180 from the top.
  float k = std::min(screen.x / 1280, screen.y / 720);
  eng::Rect box{screen.x / 2 - 300 * k, 120 * k, 600 * k, 64 * k};
  eng::Gui::Box(box, eng::style::kPanel, 16 * k);
  eng::Gui::Label(box, notice_, {.size = 30 * k, .align = eng::TextAlign::Center});
}

namespace {
// No value means that no list was handed over. A list that is present but empty still counts, and
// keeps LoadPromoList from reading the file.
std::optional<std::vector<std::string>>& ProcessPromoList() {
  static std::optional<std::vector<std::string>> list;
  return list;
}
}  // namespace

// All or nothing: one entry that is not a text fails the whole list, and the error gives its
// index. "[]" is valid and yields an empty list.
eng::Result<std::vector<std::string>> ParsePromoList(std::string_view text, const std::string& label) {
  eng::Json j;
  try {
    j = eng::Json::parse(text);
  } catch (const eng::Json::exception& e) {  // bad syntax, or a number too large for any type
    return eng::Error{label + ": not JSON: " + eng::Quoted(e.what())};
  }
  if (!j.is_array()) return eng::Error{label + ": expected a list of address texts"};
  std::vector<std::string> list;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_string()) return eng::Error{label + ": [" + std::to_string(i) + "] is not a text"};
    list.push_back(j[i].get<std::string>());
  }
  return list;
}

// Read at the next LoadPromoList; an Ads that has already loaded keeps its own copy until then.
void Ads::UsePromoList(std::vector<std::string> list) { ProcessPromoList() = std::move(list); }

std::string Ads::RandomPromotedIcon() const {
  if (promotedIcons_.empty()) return "";
  return promotedIcons_[eng::Random::Range(0, static_cast<int>(promotedIcons_.size()))];
}

eng::Result<void> Ads::LoadPromoList() {
  // Cleared first, so a failed load leaves no icons rather than old ones.
  promotedIcons_.clear();
  if (ProcessPromoList()) {
    promotedIcons_ = *ProcessPromoList();
    return {};
  }
  const std::string& file = promoListAsset;
  // Logs the reason as well as returning it, so OnCreate can drop the result without losing the
  // message.
  auto fail = [](const std::string& why) -> eng::Result<void> {
    eng::LogWarning("Ads: {}", why);
    return eng::Error{why};
  };
  if (!eng::SceneLoader::IsSafeAssetName(file)) return fail(file + ": not an asset name");
  if (!world().app) return fail(file + ": no application to read it from");
  auto text = eng::ReadWholeFile(app().options().assetsDir + "/" + file, eng::kListFileCap);
  if (!text) return fail(file + ": cannot be read");
  auto list = ParsePromoList(*text, file);
  if (!list) return fail(list.error());
  promotedIcons_ = std::move(*list);
  return {};
}

void Ads::Reflect(eng::ClassBuilder<Ads>& c) {
  c.Field("packageId", &Ads::packageId);
  c.Field("publisherId", &Ads::publisherId);
  c.Field("promoListAsset", &Ads::promoListAsset);
  c.Method("Rate", &Ads::Rate);
  c.Method("MoreApps", &Ads::MoreApps);
  c.Method(kHideBanner, &Ads::HideBanner);
  c.Method("ShowBanner", &Ads::ShowBanner);
}

// --- BannerSpot ---

void BannerSpot::OnCreate() {
  eng::SceneObject* o = world().Create("House Banner", &object());
  auto* rect = o->Add<eng::UiRect>();
  // Anchors and pivot sit on the y = 1 edge: the strip spans the parent's width and height extends
  // inward from that edge.
  rect->anchorMin = {0, 1};
  rect->anchorMax = {1, 1};
  rect->pivot = {0.5f, 1};
  rect->sizeDelta = {0, height};
  group_ = o->Add<eng::UiGroup>();
  o->Add<eng::Image>()->color = eng::style::kPanel;
  AddText(world(), *o, message, 30);
  strip_ = o;
  Sync();
}

bool BannerSpot::stripShown() const {
  const Ads* ads = Ads::Find(world());
  return isActiveAndEnabled() && ads && ads->bannerVisible();
}

void BannerSpot::Sync() {
  // Hidden through alpha, so the strip object itself stays active.
  if (eng::UiGroup* g = group_.get()) g->alpha = stripShown() ? 1.0f : 0.0f;
}

void BannerSpot::OnEnable() {
  // Of creates the Ads if the world has none yet, so a banner spot works in a scene without one.
  Ads::Of(world()).ShowBanner();
  Sync();
}

// Polled because the banner can also be hidden or shown by method name on Ads, which does not
// notify this spot.
void BannerSpot::OnFrame() { Sync(); }

// Only an existing Ads is told: this runs while scenes and worlds are torn down, too.
void BannerSpot::OnDisable() {
  if (Ads* ads = Ads::Find(world())) ads->HideBanner();
  Sync();
}

void BannerSpot::OnDestroy() {
  if (Ads* ads = Ads::Find(world())) ads->HideBanner();
}

void BannerSpot::Reflect(eng::ClassBuilder<BannerSpot>& c) {
  c.Field("message", &BannerSpot::message);
  c.Field("height", &BannerSpot::height);
}

// --- InterstitialSpot ---

void InterstitialSpot::OnCreate() {
  eng::SceneObject* p = world().Create("House Promotion", &object());
  // Switched off before anything is added to it, so the panel stays hidden until Show.
  p->SetActive(false);
  AddFill(*p);
  p->Add<eng::Image>()->color = eng::style::kPanel;
  AddText(world(), *p, message, 48);
  eng::SceneObject* b = world().Create("Close", p);
  auto* rect = b->Add<eng::UiRect>();
  rect->anchorMin = rect->anchorMax = rect->pivot = {1, 0};
  rect->anchoredPosition = {-24, 24};
  rect->sizeDelta = {96, 96};
  b->Add<eng::Image>()->color = eng::style::kSlate;
  auto* button = b->Add<eng::Button>();
  AddText(world(), *b, "X", 40);
  // The listener holds a Ref instead of a bare this, so a click after the spot is gone does
  // nothing.
  button->Listen([self = eng::Ref<InterstitialSpot>(this)] {
    if (InterstitialSpot* s = self.get()) s->Close();
  });
  panel_ = p;
  close_ = button;
}

void InterstitialSpot::Show() {
  if (eng::SceneObject* p = panel_.get()) p->SetActive(true);
}

void InterstitialSpot::Close() {
  if (eng::SceneObject* p = panel_.get()) p->SetActive(false);
}

bool InterstitialSpot::showing() const {
  eng::SceneObject* p = panel_.get();
  // Also false while a parent is inactive, even after Show.
  return p && p->activeInHierarchy();
}

void InterstitialSpot::Reflect(eng::ClassBuilder<InterstitialSpot>& c) {
  c.Field("message", &InterstitialSpot::message);
  c.Method(kShow, &InterstitialSpot::Show);
  c.Method("Close", &InterstitialSpot::Close);
}

// --- ConsentScreen ---

void ConsentScreen::Build() {
  eng::SceneObject* p = world().Create("Consent", &object());
  AddFill(*p);
  // Nearly opaque: the question must read over a busy first screen.
  eng::Color shade = eng::style::kPanel;
  shade.a = 0.94f;
  p->Add<eng::Image>()->color = shade;
  AddText(world(), *p, "May our ads use data about how you play to pick what they show?", 36);
  // Buttons are 260 wide and centred at x = 160 and -160, which leaves a gap of 60 between them.
  auto addButton = [&](const char* name, const char* text, float x, eng::Color color) {
    eng::SceneObject* b = world().Create(name, p);
    auto* rect = b->Add<eng::UiRect>();
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 1};
    rect->anchoredPosition = {x, -40};
    rect->sizeDelta = {260, 90};
    b->Add<eng::Image>()->color = color;
    auto* button = b->Add<eng::Button>();
    AddText(world(), *b, text, 32);
    return button;
  };
  acceptButton = addButton("Accept", "Yes", 160, eng::style::kAccent);
  declineButton = addButton("Decline", "No", -160, eng::style::kSlate);
  declineButton->keyDefault = true;  // Enter answers with the choice that shares nothing
  panel = p;
}

void ConsentScreen::OnCreate() {
  // A scene can supply its own panel and buttons through the reflected fields. Without a panel,
  // Build makes all three and overwrites any button references.
  if (!panel.get()) Build();
  eng::Ref<ConsentScreen> self(this);
  if (eng::Button* b = acceptButton.get())
    b->Listen([self] {
      if (ConsentScreen* s = self.get()) s->Accept();
    });
  if (eng::Button* b = declineButton.get())
    b->Listen([self] {
      if (ConsentScreen* s = self.get()) s->Decline();
    });
  // The key's presence marks the question as answered, whatever its value, so a refusal is not
  // asked again. An answer time of 0 then tells SplashScreen that it came from an earlier run.
  answered_ = app().store().Has(kKey);
  answerTime_ = 0;
  if (eng::SceneObject* p = panel.get()) p->SetActive(!answered_);
}

// If the flush fails, the reason is logged and the screen still closes as answered for this run.
void ConsentScreen::Answer(int value) {
  eng::Store& store = app().store();
  store.SetInt(kKey, value);
  // The answer must outlive a crash right after it.
  if (auto r = store.Flush(); !r) eng::LogWarning("ConsentScreen: {}", r.error());
  answered_ = true;
  answerTime_ = clock().realTime;
  if (eng::SceneObject* p = panel.get()) p->SetActive(false);
}

// Without a stored answer the default 0 applies, so consent is false until a 1 is saved.
bool ConsentScreen::consentGiven() const { return app().store().GetInt(kKey, 0) == 1; }

void ConsentScreen::Reflect(eng::ClassBuilder<ConsentScreen>& c) {
  c.Field("panel", &ConsentScreen::panel);
  c.Field("acceptButton", &ConsentScreen::acceptButton);
  c.Field("declineButton", &ConsentScreen::declineButton);
  c.Method(kAccept, &ConsentScreen::Accept);
  c.Method("Decline", &ConsentScreen::Decline);
}

// --- SplashScreen ---

void SplashScreen::OnStart() {
  app().LetSceneRest();
  ConsentScreen* c = consent.get();
  // Answered in an earlier run (or nothing to ask): the wait runs from the start.
  if (!c || c->answered()) waitFrom_ = clock().realTime;
}

void SplashScreen::OnFrame() {
  if (loading_) return;
  // A negative waitFrom_ means the wait has not begun; it stays so until the question is answered.
  if (waitFrom_ < 0) {
    ConsentScreen* c = consent.get();
    if (!c || !c->answered()) return;
    // The wait counts from the answer itself: answered at 12 s with waitSeconds of 3, the next
    // scene loads at 15 s.
    waitFrom_ = c->answerTime() > 0 ? c->answerTime() : clock().realTime;
  }
  if (clock().realTime - waitFrom_ < waitSeconds) return;
  // Set before the call, so later frames do not ask for the scene again.
  loading_ = true;
  if (auto r = app().scenes().Load(nextScene); !r) eng::LogWarning("SplashScreen: {}", r.error());
}

void SplashScreen::Reflect(eng::ClassBuilder<SplashScreen>& c) {
  c.Field("consent", &SplashScreen::consent);
  c.Field("waitSeconds", &SplashScreen::waitSeconds);
  c.Field("nextScene", &SplashScreen::nextScene);
}

void RegisterAdsTypes() {
  eng::Types::Register<Ads>();
  eng::Types::Register<BannerSpot>();
  eng::Types::Register<InterstitialSpot>();
  eng::Types::Register<ConsentScreen>();
  eng::Types::Register<SplashScreen>();
}

}  // namespace kit
