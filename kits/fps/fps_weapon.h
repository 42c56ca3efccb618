// One weapon of the player: a hit-scan gun, or a bow that fires on release and launches pooled arrows.
// It runs while its object is active (the player activates the one in hand).
#pragma once
#include <optional>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/physics/physics.h"

namespace eng {
class Camera;
}

namespace kit {

class FpsArrow;
class FpsCamera;
class FpsInput;
class FpsPlayer;
struct FpsEdits;
struct FpsLook;

// A preset of a weapon's numbers, copied in by UseVariant.
struct WeaponStats {
  float damage = 1;
  float fireRate = 0.3f;
  int bulletsPerClip = 10;
  int ammo = 30;
  float reloadTime = 1.2f;
  float recoilPitch = 1.5f;
  float drawTime = 1;
  float arrowSpeed = 45;

  static void Reflect(eng::StructBuilder<WeaponStats>& c);
};

class FpsWeapon : public eng::Behaviour {
  ENG_CLASS(FpsWeapon)
 public:
  // --- Designer ---
  bool owned = true;
  bool fireOnRelease = false;  // false: a gun; true: a bow
  float damage = 1;
  float meleeDamage = 1;
  float fireRate = 0.3f;       // seconds between shots
  int bulletsPerClip = 10;
  int bulletsLeft = 10;        // loaded: rounds, or the arrow ready on the bow
  int ammo = 30;               // reserve
  float reloadTime = 1.2f;
  float range = 200;           // metres
  float recoilPitch = 1.5f;    // degrees
  float recoilYaw = 0.4f;      // degrees, alternating
  float zoomFov = 30;          // degrees
  float zoomSensitivity = 0.5f;
  float drawTime = 1;          // seconds to full draw
  float releaseTime = 0.3f;    // seconds after a release before the next draw
  float arrowSpeed = 45;       // metres per second at full draw
  float minDraw = 0.35f;       // speed factor of a tap
  float arrowBonusDamage = 1;  // added at full draw
  eng::TemplateRef arrowTemplate;
  int arrowPool = 6;
  eng::Ref<eng::SceneObject> muzzleFlash;  // shown briefly per shot
  eng::TemplateRef impactEffect;           // spawned at each hit point
  eng::TemplateRef impactMark;             // left where a shot meets solid scenery
  eng::Ref<eng::SceneObject> hitMarker;    // an interface image
  eng::Ref<eng::SceneObject> viewModel;    // kicked back by a shot, pulled back by a draw
  std::vector<WeaponStats> variants;

  // --- Set by code ---
  float drawTimer = 0;
  float holdMultiplier = 0;  // 0..1
  bool meleeActive = false;  // no melee in this game
  double lastShotTime = -1e9;     // a bow's on its draw clock (below)
  double lastRefusalTime = -1e9;  // a release that loosed nothing: the bow was not drawn
  double drawClock = 0;           // a bow's real seconds of running game: slow motion does not stall a draw
  bool reloading = false;
  bool zoomed = false;
  int shots = 0;

  // The way a full draw loosed now with the sight along `dir` from `eye` leaves: lifted so that its arc comes
  // down on what the sight covers (or, over open sky, at the distance it last covered in this draw).
  glm::vec3 FullDrawDirection(glm::vec3 eye, glm::vec3 dir) const;
  int arrowsInFlight() const;  // launched by this bow and neither stuck nor put away yet

  // Copies a variant's numbers in and fills the weapon; out of range: logged, nothing changes.
  void UseVariant(int index);
  void ShowHitMarker();
  void FinalDie();

  FpsPlayer* player() const;  // on the parent chain, else the player instance
  const FpsEdits* edits() const;  // its player's; null without either
  FpsInput* input() const;    // the player's, once the weapon has run a frame
  FpsLook* look() const;      // the camera controller's, null when the game set none

  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnFrame() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kFinalDie = "finaldie";
  static void Reflect(eng::ClassBuilder<FpsWeapon>& c);

 private:
  void FindParts();
  void GunFrame(FpsInput& in);
  void BowFrame(FpsInput& in);
  void Fire();
  void LaunchArrow();
  FpsArrow* TakeArrow();
  void StartReload();
  void Zoom(bool hold);
  void Effects();
  std::optional<float> SightDistance(glm::vec3 eye, glm::vec3 dir) const;  // to what the sight covers

  eng::Ref<FpsInput> input_;
  eng::Ref<eng::SceneObject> camera_;
  eng::Ref<FpsCamera> cameraController_;
  eng::Ref<eng::Camera> lens_;
  float normalFov_ = -1;
  std::vector<eng::Ref<eng::SceneObject>> pool_;
  std::vector<uint64_t> launchOrder_;  // per pool slot, the launch count when it last left the pool
  uint64_t launches_ = 0;
  float sightDistance_ = 0;  // metres to what the sight last covered during this draw (0: nothing yet)
  bool templateReported_ = false;
  double reloadEnd_ = 0;
  double flashUntil_ = -1, markerUntil_ = -1;
  float recoilSpeedX_ = 0, recoilSpeedY_ = 0;  // degrees per second back to 0
  float yawSign_ = 1;
  float kick_ = 0;  // metres the view model is pushed back by shots
  glm::vec3 viewModelRest_{0};
  bool viewModelKnown_ = false;
  double lastReleaseTime_ = -1e9;  // on the draw clock
};

}  // namespace kit
