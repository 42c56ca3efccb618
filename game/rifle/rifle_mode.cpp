// The rifle's level: which rig plays, and its running dry.
#include "game/rifle/rifle_mode.h"

#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "game/weapons/action_camera.h"
#include "game/level/game_manager.h"
#include "game/level/level_manager.h"
#include "game/level/objective_handler.h"
#include "game/rifle/rifle_pads.h"
#include "game/input/smooth_mouse_look.h"
#include "game/progress/keys.h"
#include "game/progress/mode.h"
#include "kits/sniper/sniper.h"
#include "kits/touchcontrols/touch_controls.h"

namespace game {

namespace {

constexpr float kDryDelay = 0.1f;  // as the gun's running dry

void SetEnabledIf(eng::Behaviour* c, bool on) {
  if (c && c->enabled() != on) c->SetEnabled(on);
}

}  // namespace

RiflePads* RifleMode::controller() const {
  eng::SceneObject* r = rig.get();
  return r ? r->Get<RiflePads>() : nullptr;
}

kit::SniperGun* RifleMode::gun() const {
  eng::SceneObject* r = rig.get();
  kit::GunHolder* holder = r ? r->Get<kit::GunHolder>() : nullptr;
  return holder ? holder->currentGun.get() : nullptr;
}

void RifleMode::OnStart() {
  rifle_ = RifleChosen(app().store());
  if (!rifle_) return;
  // The kit's controls go first: the rig's controller then owns mouse-as-touch.
  HoldPlayerOff(false);
  eng::SetActive(rifleView, true);
  eng::SetActive(rifleControls, true);
  eng::SetActive(rig, true);
}

// Everything of the first-person kit that would read the same click or turn the view, held off every
// frame: a level's checkpoint fade switches the look back on, and the level set-up shows the gun's buttons.
void RifleMode::HoldPlayerOff(bool flying) {
  SetEnabledIf(touchControls.get(), false);
  SetEnabledIf(look.get(), false);
  SetEnabledIf(playerCamera.get(), false);
  if (LevelManager* level = session.scene.levelManager) {
    for (int i : {3, 4, 5})
      if (i < static_cast<int>(level->gameplayBtns.size())) eng::SetActive(level->gameplayBtns[i], false);
    // The scope draws its own cross hairs, and a flight needs none.
    if (!level->crosshair.empty()) eng::SetActive(level->crosshair[0], !kit::GunHolder::zoomed && !flying);
  }
}

bool RifleMode::Playing() const {
  if (clock().scale <= 0) return false;
  GameDialogs* d = session.scene.gameDialogs;
  return d && !session.level.gameOver && !eng::ActiveInHierarchy(d->pausedPanel) && !eng::ActiveInHierarchy(d->failedPanel) &&
         !eng::ActiveInHierarchy(d->successPanel) && !eng::ActiveInHierarchy(d->commercialPanel);
}

void RifleMode::OnFrame() {
  if (!rifle_) return;
  // A bullet-time flight has the screen to itself, without the scope, the pads or the counter.
  auto* flight = world().FindFirst<ActionCamera>();
  bool flying = flight && flight->shoot;
  HoldPlayerOff(flying);
  eng::SetActive(rifleView, !flying);
  eng::SetActive(rifleControls, !flying);
  bool mouse = eng::MouseMode(world());
  // The pads' captions go with the pads, which a desktop's mouse plays without.
  if (eng::SceneObject* controls = rifleControls.get())
    for (const char* caption : {"Fire Caption", "Zoom Caption"})
      if (eng::SceneObject* o = controls->Find(caption)) o->SetActive(!mouse);
  // The pads only while the level plays: behind a dialog the mouse is a touch again and taps its buttons.
  RiflePads* pads = controller();
  SetEnabledIf(pads, Playing() && !flying);
  LockCursor(mouse && pads && pads->enabled());

  kit::SniperGun* g = gun();
  if (g) {
    if (g->bulletsLeft < lastLoaded_)
      if (auto* source = rig ? rig->Get<eng::SoundSource>() : nullptr) source->PlayOnce(shotSound);
    lastLoaded_ = g->bulletsLeft;
  }
  bool dry = g && g->bulletsLeft < 1 && g->bulletsReserve < 1 && !g->reloading();
  if (dry && EnemiesLeft() != 0 && !flying && !dryCalled_) {
    dryCalled_ = true;
    CallLater(kRifleDry, kDryDelay);
  }
}

void RifleMode::LockCursor(bool locked) {
  if (eng::Input* in = world().input) {
    in->SetCursorLocked(locked);
    in->SetRelativeMouse(locked);
  }
}

// Leaving mid-play must not take a locked cursor into the menus.
void RifleMode::OnDisable() {
  if (rifle_) LockCursor(false);
}

// The last shot may still have broken the last target meanwhile.
void RifleMode::RifleDry() {
  if (EnemiesLeft() == 0) return;
  eng::Log("rifle: out of rounds");
  if (GameDialogs* d = session.scene.gameDialogs) d->Dia_Failed();
}

void RifleMode::Reflect(eng::ClassBuilder<RifleMode>& c) {
  c.Field("rig", &RifleMode::rig);
  c.Field("rifleView", &RifleMode::rifleView);
  c.Field("rifleControls", &RifleMode::rifleControls);
  c.Field("touchControls", &RifleMode::touchControls);
  c.Field("look", &RifleMode::look);
  c.Field("playerCamera", &RifleMode::playerCamera);
  c.Field("shotSound", &RifleMode::shotSound);
  c.Method(kRifleDry, &RifleMode::RifleDry);
}

}  // namespace game
