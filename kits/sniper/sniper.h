// The sniper rig: a player controller that looks, moves and jumps from the input it is handed, and a gun
// holder that fires its current gun's bullets from the screen centre and zooms through a scope.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/render/camera.h"

namespace kit {

class SniperGun;

// The game's edits inside the gun's shot. The game hands its set to the gun (`SniperGun::edits`); without
// one, or with an entry empty, the gun does only its own work.
struct SniperEdits {
  std::function<void(SniperGun&)> shotBegin;     // first step of a shot
  std::function<void(SniperGun&)> fireAllowed;   // once the fire-rate check has passed
  std::function<void(SniperGun&)> boltShot;      // after a shot of a gun that is not semi-automatic
  // May take the shot's delivery over (a staged bullet flight): true means the gun spawns nothing.
  std::function<bool(SniperGun&, glm::vec3 origin, glm::vec3 direction)> takeShot;
};

struct SniperMotor {
  bool inputJump = false;
};

// Turns by its look input (yaw on this object, pitch on `head`), walks by its move direction, jumps.
class SniperPlayer : public eng::Behaviour {
  ENG_CLASS(SniperPlayer)
 public:
  eng::Ref<eng::SceneObject> head;  // designer: pitches; usually the camera
  float lookSpeed = 2;              // degrees per axis unit
  float moveSpeed = 3;              // metres per second
  float jumpSpeed = 4;              // metres per second upwards
  float gravity = 9.81f;

  glm::vec2 inputLook{0};  // set each frame by the input controller
  SniperMotor motor;

  void Move(glm::vec3 direction);  // local x right, z forward; length capped at 1

  void OnStart() override;
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<SniperPlayer>& c);

 private:
  glm::vec3 move_{0};
  float pitch_ = 0;
  float verticalSpeed_ = 0;
  float groundY_ = 0;
};

// One gun: fire rate, loaded and reserve rounds, damage and its list of zoomed fields of view.
class SniperGun : public eng::Behaviour {
  ENG_CLASS(SniperGun)
 public:
  float fireRate = 1.2f;     // seconds between shots
  bool semiAuto = false;     // false: bolt action
  int clipSize = 5;
  int bulletsLeft = 5;       // loaded
  int shots = 0;             // fired since creation
  int bulletsReserve = 10;
  float reloadTime = 2;      // seconds, started when the loaded rounds are used up
  float damage = 1;
  std::vector<float> zoomFOVLists{20, 12, 6};
  int zoomIndex = 0;
  eng::TemplateRef bullet;   // designer: spawned per shot; empty: a hit-scan shot
  const SniperEdits* edits = nullptr;  // the game's; null: none

  // Fires from `origin` along `direction` when the fire rate and the rounds allow; true when it fired.
  bool Fire(glm::vec3 origin, glm::vec3 direction);
  bool reloading() const { return reloadLeft_ > 0; }

  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<SniperGun>& c);

 private:
  double lastShot_ = -1e9;
  float reloadLeft_ = 0;
};

class GunHolder : public eng::Behaviour {
  ENG_CLASS(GunHolder)
 public:
  static inline bool zoomed = false;  // the kit's process-wide zoom state

  eng::Ref<SniperGun> currentGun;           // designer
  eng::Ref<eng::Camera> camera;             // designer: the view that shoots and zooms
  eng::Ref<eng::SceneObject> scopeOverlay;  // designer: shown while zoomed
  float normalFOV = 60;

  void Shoot();
  void ZoomToggle();
  void ZoomStep(int delta);

  void OnStart() override;
  void OnFrameEnd() override;  // the view follows the zoom state
  void OnDestroy() override;
  static void Reflect(eng::ClassBuilder<GunHolder>& c);
};

void RegisterSniperTypes();
void ResetSniperState();  // not zoomed, as at process start

}  // namespace kit
