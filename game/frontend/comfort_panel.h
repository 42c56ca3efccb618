// The main menu's comfort panel: look speed, inverted look, left-handed controls, vibration on shot and on
// hit, text size (each stored and applied at once), and the transfer code: the progress shown as a code,
// and a code typed in restored after the player confirms. Its operations are bound to the panel's controls.
#pragma once
#include <optional>
#include <string>

#include "engine/core/reflection.h"
#include "engine/ui/controls.h"
#include "engine/ui/widgets.h"

namespace game {

class ComfortPanel : public eng::Behaviour {
  ENG_CLASS(ComfortPanel)
 public:
  // --- Designer fields ---
  eng::Ref<eng::Slider> lookSlider;  // 0.25..4
  eng::Ref<eng::Label> lookValue;
  eng::Ref<eng::Toggle> invertToggle, leftHandToggle, shotToggle, hitToggle;
  eng::Ref<eng::Slider> textSlider;  // percent, 100..150
  eng::Ref<eng::Label> textValue;
  eng::Ref<eng::Label> codeText;     // this device's progress as a code
  eng::Ref<eng::Label> entryText;    // the code being typed
  eng::Ref<eng::Label> message;      // why a code was refused, or that it was restored
  eng::Ref<eng::SceneObject> confirm;  // "replace your progress?" with yes and no

  static constexpr size_t kMaxEntry = 80;  // characters a typed code may have

  // --- Bound operations ---
  void LookSpeed();
  void InvertLook(std::optional<bool> on);
  void LeftHand(std::optional<bool> on);
  void HapticShot(std::optional<bool> on);
  void HapticHit(std::optional<bool> on);
  void TextSize();
  void Restore();      // checks the typed code; a good one asks for confirmation
  void ConfirmYes();   // writes the code's progress
  void ConfirmNo();
  void ClearEntry();
  void Type(std::string characters);  // the on-screen keys and the keyboard; letters, digits and '-' only
  void Backspace();

  const std::string& entry() const { return entry_; }

  void OnEnable() override;
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<ComfortPanel>& c);

 private:
  void Show();
  void Say(const std::string& text);
  void StoreFlag(const char* key, const eng::Ref<eng::Toggle>& toggle, std::optional<bool> on);
  std::string entry_;
};

}  // namespace game
