// The comfort panel's settings and the transfer code.
#include "game/frontend/comfort_panel.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "game/progress/comfort.h"
#include "game/progress/keys.h"
#include "game/progress/transfer.h"

namespace game {

// Keeps a player's comfort settings and moves progress by transfer code. A changed slider or
// toggle goes straight to the store. Show then works the other way, filling the controls and both
// code labels from the store and entry_. On-screen keys and the keyboard both feed entry_ through
// Type and Backspace. Restoring takes two steps: Restore only checks the code and brings up the
// question, and ConfirmYes does the import. Opening the panel hides a question left over from
// before but keeps the typed code.
void ComfortPanel::OnEnable() {
  Show();
  eng::SetActive(confirm, false);
  Say("");
}

// The controls and the code as stored now.
void ComfortPanel::Show() {
  eng::Store& store = app().store();
  Comfort c = ReadComfort(&store);
  // The quiet setters matter: LookSpeed and TextSize are bound to these sliders and end in Show,
  // so a setter that reported its change would lead back here.
  if (eng::Slider* s = lookSlider.get()) s->SetValueQuietly(c.lookSpeed);
  if (eng::Label* l = lookValue.get()) l->SetText(fmt::format("{:.2f}x", c.lookSpeed));
  if (eng::Toggle* t = invertToggle.get()) t->SetIsOnQuietly(c.invertLook);
  if (eng::Toggle* t = leftHandToggle.get()) t->SetIsOnQuietly(c.leftHanded);
  if (eng::Toggle* t = shotToggle.get()) t->SetIsOnQuietly(c.vibrateOnShot);
  if (eng::Toggle* t = hitToggle.get()) t->SetIsOnQuietly(c.vibrateOnHit);
  if (eng::Slider* s = textSlider.get()) s->SetValueQuietly(static_cast<float>(c.textSize));
  if (eng::Label* l = textValue.get()) l->SetText(fmt::format("{}%", c.textSize));
  if (eng::Label* l = codeText.get()) l->SetText(TransferCodeOf(store));
  // The prompt lives only in the label; entry_ stays empty, so Restore never checks the prompt as
  // a code.
  if (eng::Label* l = entryText.get()) l->SetText(entry_.empty() ? "type a code" : entry_);
}

void ComfortPanel::Say(const std::string& text) {
  if (eng::Label* l = message.get()) l->SetText(text);
}

void ComfortPanel::LookSpeed() {
  eng::Slider* s = lookSlider.get();
  if (!s) return;
  // Steps of 0.05, so the value the label shows is the one kept.
  float factor = ClampLookSpeed(std::round(s->value * 20) / 20);
  // A slider at 1.37 gives 27.4, rounded to 27, so 1.35 is stored. Show then reads it back and
  // moves the slider onto that step.
  app().store().SetFloat(keys::kLookSens, factor);
  Show();
}

void ComfortPanel::StoreFlag(const char* key, const eng::Ref<eng::Toggle>& toggle, std::optional<bool> on) {
  eng::Toggle* t = toggle.get();
  // A value passed by the control wins; without one the toggle's own state counts, and with no
  // toggle either the flag is stored as off.
  bool chosen = on ? *on : t && t->isOn;
  app().store().SetInt(key, chosen ? 1 : 0);
}

void ComfortPanel::InvertLook(std::optional<bool> on) { StoreFlag(keys::kInvertLook, invertToggle, on); }
void ComfortPanel::LeftHand(std::optional<bool> on) { StoreFlag(keys::kLeftHand, leftHandToggle, on); }
void ComfortPanel::HapticShot(std::optional<bool> on) { StoreFlag(keys::kHapticShot, shotToggle, on); }
void ComfortPanel::HapticHit(std::optional<bool> on) { StoreFlag(keys::kHapticHit, hitToggle, on); }

void ComfortPanel::TextSize() {
  eng::Slider* s = textSlider.get();
  if (!s) return;
  // Rounded to a whole percent before clamping: 112.6 is kept as 113.
  app().store().SetInt(keys::kTextSize, ClampTextSize(static_cast<int>(std::lround(s->value))));
  Show();
}

void ComfortPanel::Type(std::string characters) {
  for (char c : characters) {
    bool fits = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    // Tested per character, so "ab 1" adds "AB1" and a full entry drops just the excess.
    if (fits && entry_.size() < kMaxEntry) entry_ += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  Show();
}

void ComfortPanel::Backspace() {
  // pop_back on an empty string is undefined, hence the test.
  if (!entry_.empty()) entry_.pop_back();
  Show();
}

void ComfortPanel::ClearEntry() {
  entry_.clear();
  // The question was about the code just cleared, so it goes too.
  eng::SetActive(confirm, false);
  Say("");
  Show();
}

void ComfortPanel::Restore() {
  std::string why;
  if (!DecodeTransferCode(entry_, &why)) {
    eng::SetActive(confirm, false);
    // entry_ is kept after a refusal, so the player can correct it instead of typing it again.
    Say(why);
    return;
  }
  Say("");
  eng::SetActive(confirm, true);
}

void ComfortPanel::ConfirmYes() {
  eng::SetActive(confirm, false);
  // The import reads entry_ afresh and can still refuse it. The typed code is cleared only after
  // success.
  auto r = ImportTransferCode(app().store(), entry_);
  if (!r) {
    Say(r.error());
    return;
  }
  eng::Log("transfer code restored");
  entry_.clear();
  Say("Progress restored.");
  Show();
}

void ComfortPanel::ConfirmNo() {
  eng::SetActive(confirm, false);
  Say("Nothing changed.");
}

// Typing on a keyboard: letters and digits add to the code, Backspace takes one back. A touch screen has the
// panel's own keys.
void ComfortPanel::OnFrame() {
  eng::Input* in = world().input;
  if (!in) return;
  std::string typed;
  for (char c = 'a'; c <= 'z'; ++c)
    if (in->GetKeyDown(std::string_view(&c, 1))) typed += c;
  for (char c = '0'; c <= '9'; ++c)
    if (in->GetKeyDown(std::string_view(&c, 1))) typed += c;
  if (in->GetKeyDown("-")) typed += '-';
  // Keys that go down in one frame are added together, in alphabet order and not in the order
  // pressed, with a single Show. Backspace comes after, so in the same frame it removes the last
  // character just added.
  if (!typed.empty()) Type(typed);
  if (in->GetKeyDown("backspace")) Backspace();
}

void ComfortPanel::Reflect(eng::ClassBuilder<ComfortPanel>& c) {
  c.Field("lookSlider", &ComfortPanel::lookSlider);
  c.Field("lookValue", &ComfortPanel::lookValue);
  c.Field("invertToggle", &ComfortPanel::invertToggle);
  c.Field("leftHandToggle", &ComfortPanel::leftHandToggle);
  c.Field("shotToggle", &ComfortPanel::shotToggle);
  c.Field("hitToggle", &ComfortPanel::hitToggle);
  c.Field("textSlider", &ComfortPanel::textSlider);
  c.Field("textValue", &ComfortPanel::textValue);
  c.Field("codeText", &ComfortPanel::codeText);
  c.Field("entryText", &ComfortPanel::entryText);
  c.Field("message", &ComfortPanel::message);
  c.Field("confirm", &ComfortPanel::confirm);
  c.Method("LookSpeed", &ComfortPanel::LookSpeed);
  c.Method("InvertLook", &ComfortPanel::InvertLook);
  c.Method("LeftHand", &ComfortPanel::LeftHand);
  c.Method("HapticShot", &ComfortPanel::HapticShot);
  c.Method("HapticHit", &ComfortPanel::HapticHit);
  c.Method("TextSize", &ComfortPanel::TextSize);
  c.Method("Restore", &ComfortPanel::Restore);
  c.Method("ConfirmYes", &ComfortPanel::ConfirmYes);
  c.Method("ConfirmNo", &ComfortPanel::ConfirmNo);
  c.Method("ClearEntry", &ComfortPanel::ClearEntry);
  c.Method("Type", &ComfortPanel::Type);
  c.Method("Backspace", &ComfortPanel::Backspace);
}

}  // namespace game
