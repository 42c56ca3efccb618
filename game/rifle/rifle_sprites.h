// The rifle's pictures, drawn by code at start-up: the scope's view (black round a clear lens with cross
// hairs) and the pads' ring and knob.
#pragma once

namespace eng {
class Ui;
}

namespace game {

inline constexpr const char* kScopeSprite = "rifle_scope";
inline constexpr const char* kPadSprite = "rifle_pad";
inline constexpr const char* kKnobSprite = "rifle_knob";

void RegisterRifleSprites(eng::Ui& ui);

}  // namespace game
