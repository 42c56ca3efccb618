// The weapon kit's classes for scene files.
#include "kits/fps/fps_types.h"

#include "kits/fps/fps_arrow.h"
#include "kits/fps/fps_camera.h"
#include "kits/fps/fps_input.h"
#include "kits/fps/fps_player.h"
#include "kits/fps/fps_weapon.h"
#include "kits/fps/hit_receivers.h"

namespace kit {

// Registers the behaviours of the kit by class and clears the static player pointer on reset.
void RegisterFpsTypes() {
  eng::Types::Register<FpsInput>();
  eng::Types::Register<FpsCamera>();
  eng::Types::Register<FpsPlayer>();
  eng::Types::Register<FpsWeapon>();
  eng::Types::Register<FpsArrow>();
  eng::Types::Register<CharacterDamage>();
  eng::Types::Register<HangingFruit>();
  eng::Types::Register<ExplosiveTarget>();
}

// Weapons outside a player's object tree and dying characters read this pointer, so it must not
// outlive its player.
void ResetFpsState() { FpsPlayer::instance = nullptr; }

}  // namespace kit
