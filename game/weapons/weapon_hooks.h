// The game's edits inside the weapon kits: the weapon by mode and its stats by the stored choice, running
// out of ammunition, the draw gauges, what a shot or an arrow does by the hit object's layer, the arrow's
// launch slow motion, the kit's character deaths, and the bullet kit's hit gate.
#pragma once
#include "engine/core/world.h"
#include "kits/fps/fps_edits.h"
#include "kits/fps/fps_weapon.h"

namespace kit {
struct BulletEdits;
}

namespace game {

namespace weapon_hooks {
constexpr int kGunSlot = 2;
constexpr int kBowSlot = 8;
constexpr int kPropsLayer = 2;  // props and effect volumes: weapon rays pass through
constexpr int kCharacterLayer = 13;

const kit::FpsEdits& WeaponKitEdits();
const kit::BulletEdits& BulletKitEdits();
// Hands the game's edits to the scene's players and hit receivers; the level's set-up does it before they
// are created.
void HandOver(eng::World& world);
}  // namespace weapon_hooks

}  // namespace game
