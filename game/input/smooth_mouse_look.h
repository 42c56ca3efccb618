// The gameplay camera's touch look: adds up the player's look amounts into a yaw and a pitch, limits them,
// adds the weapon's recoil and turns the camera towards the result, smoothed in real time.
#pragma once
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/reflection.h"
#include "kits/fps/fps_camera.h"
#include "kits/fps/fps_input.h"

namespace game {

class SmoothMouseLook : public eng::Behaviour, public kit::FpsLook {
  ENG_CLASS(SmoothMouseLook)
 public:
  // --- Designer fields ---
  float minimumX = -360, maximumX = 360;
  float minimumY = -85, maximumY = 85;
  float smoothSpeed = 0.35f;
  bool invertVerticalLook = false;

  // --- Set by code ---
  float rotationX = 0;  // accumulated yaw, degrees
  float rotationY = 0;  // accumulated pitch, degrees, positive up
  glm::quat originalRotation{1, 0, 0, 0};  // the straight-ahead view

  // --- Operations ---
  // Re-bases the view on `e`; the turned yaw and pitch stay as an offset from it.
  void runsstartagain(glm::quat e);
  // Remainder by 90 (keeping the sign), then clamped: a yaw past 90 either way continues from 0.
  static float ClampAngle(float angle, float min, float max);

  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;
  static void Reflect(eng::ClassBuilder<SmoothMouseLook>& c);

 private:
  void SetUp(std::optional<glm::quat> facing);
  void SetCursor(bool locked);
  eng::Ref<kit::FpsCamera> controller_;  // told about this look; let go of at destruction
  eng::SceneObject* playerObj_ = nullptr;
  kit::FpsInput* inputComponent_ = nullptr;  // the player's, found at set-up
  glm::quat xQuaternion_{1, 0, 0, 0}, yQuaternion_{1, 0, 0, 0};
};

}  // namespace game
