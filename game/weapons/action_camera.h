// The bullet-follow camera: a smooth follow camera after all per-frame work, and a staged bullet-time shot
// that flies a bullet to its hit point in all but frozen time, with a banner and a hit effect on arrival.
#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/progress/keys.h"
#include "kits/tween/tween.h"

namespace game {

class ActionCamera : public eng::Behaviour {
  ENG_CLASS_NAMED(ActionCamera, "ActionCamraControl")
 public:
  static constexpr float kNormalFixedStep = 0.02f;
  static constexpr const char* kBulletCamKey = keys::kBulletCam;

  // --- Designer fields ---
  eng::Ref<eng::Camera> mainCam;
  eng::Ref<eng::Camera> Actioncam;
  eng::TemplateRef particle;
  eng::Ref<eng::SceneObject> headshot;
  eng::Ref<eng::SceneObject> bodyshot;
  std::vector<eng::TemplateRef> bullets;
  eng::Ref<eng::SceneObject> target;
  float distance = 10;
  float height = 5;
  float heightDamping = 2;
  float rotationDamping = 3;
  float X = 0;
  // Real seconds from launch to arrival, whatever the distance: the bullet still closes a share of the
  // remaining way each frame, slowing as it nears, but the share follows from this (the frozen time scale
  // alone would take half a minute or more).
  float flightTime = 1.5f;
  // Real seconds the arrival's banner and slowed break hold before `back`, and a winning flight's dialog.
  float holdTime = 1.5f;

  // --- Set by code ---
  eng::Ref<eng::SceneObject> bullet;  // the one in flight
  bool shoot = false;                 // a flight runs
  bool Onetime = false;               // the flight has not arrived yet

  // --- Operations ---
  void setbullet(eng::SceneObject* bullet_clone, glm::vec3 origin, const eng::RayHit& hit, glm::vec3 directionArg,
                 bool headshot);
  void CameraSwitch(eng::SceneObject* setcam, float setdistance, float setheight);
  void back();
  // Stages the shot as a flight when it is the level's winning one: it breaks the last target the last
  // objective still needs. True when it took the shot; its hit and damage then land on arrival.
  bool TakeWinningShot(glm::vec3 origin, glm::vec3 direction, float damage);

  void OnCreate() override;
  void OnFrame() override;
  void OnFrameEnd() override;
  void OnDestroy() override;
  static void Reflect(eng::ClassBuilder<ActionCamera>& c);

 private:
  void Arrive();
  // A tap or a key (but the back key, which pauses) ends a flight at once: the shot lands, `back` runs.
  void Skip();
  bool SkipAsked() const;
  void ShowBanner(eng::SceneObject* banner);
  void RestBanner(eng::SceneObject* banner);
  float closing_ = 0;  // share of the remaining way per real second for this flight
  float held_ = 0;       // real seconds since the arrival
  float sinceShot_ = 0;  // real seconds since the launch
  struct Rest {
    glm::vec2 position{0}, size{0};
  };
  Rest headRest_, bodyRest_;  // the banners' rects as the scene has them
  kit::TweenHandle popSize_, popMove_;
  eng::Ref<eng::SceneObject> followMark_;  // stands at the hit point, facing along the shot
  eng::RayHit hit_;
  glm::vec3 end_{0};        // the hit point
  glm::vec3 direction_{0};  // the shot's, for the hit effect
  bool headShot_ = false;
  bool nearSwingDue_ = false;  // the swing as the bullet nears is still to come
  float flightLength_ = 0;     // from the launch to the hit point
};

}  // namespace game
