// The game's edits inside the weapon kits: the weapon by mode and its stats by the stored choice, running
// out of ammunition, the draw gauges, what a shot or an arrow does by the hit object's layer, the arrow's
// launch slow motion, the kit's character deaths, and the bullet kit's hit gate.
#pragma once
#include "kits/fps/fps_weapon.h"

namespace game {

inline kit::FpsWeapon* inst = nullptr;  // the most recently created weapon behaviour; null once it is gone
inline bool chek = true;                // the next bullet-kit hit may be counted

namespace weapon_hooks {
constexpr int kGunSlot = 2;
constexpr int kBowSlot = 8;
constexpr int kPropsLayer = 2;  // props and effect volumes: weapon rays pass through
constexpr int kCharacterLayer = 13;

void Install();  // sets the kits' edit points; once at start-up
}  // namespace weapon_hooks

}  // namespace game
