// The gameplay camera's touch look.
#include "game/input/smooth_mouse_look.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/body.h"
#include "game/progress/comfort.h"

namespace game {

namespace {

constexpr float kMaxPitch = 89;  // degrees; at 90 the view would flip over

}  // namespace

// Wrapped by whole turns, so a yaw past 90 (or 360) degrees goes on turning the same way instead of snapping back.
float SmoothMouseLook::ClampAngle(float angle, float min, float max) {
  float a = std::fmod(angle, 360.0f);
  if (a < min) a = min;
  if (a > max) a = max;
  return a;
}

void SmoothMouseLook::OnCreate() { SetUp(std::nullopt); }

void SmoothMouseLook::OnDestroy() {
  // Cleared only while it still points here, so a look that has since taken over the controller
  // stays connected.
  if (kit::FpsCamera* c = controller_.get(); c && c->look == this) c->look = nullptr;
}

void SmoothMouseLook::runsstartagain(glm::quat e) { SetUp(e); }

void SmoothMouseLook::SetUp(std::optional<glm::quat> facing) {
  if (eng::SceneObject* cam = world().FindByTag("MainCamera"))
    if (auto* controller = cam->Get<kit::FpsCamera>()) {
      playerObj_ = controller->playerObj.get();
      controller->look = this;  // the weapons reach the look through the camera controller
      controller_ = controller;
    }
  inputComponent_ = playerObj_ ? playerObj_->Get<kit::FpsInput>() : nullptr;
  if (auto* body = object().Get<eng::Body>()) body->SetFreezeRotation(true);
  if (facing) {
    originalRotation = *facing;
  } else if (eng::Transform* parent = transform().parent()) {
    glm::vec3 e = parent->eulerAngles();
    originalRotation = eng::Euler({e.x, e.y, 0});
  }
  sensitivityAmt = sensitivity;
  if (eng::Input* input = world().input) input->SetCursorVisible(true);
}

void SmoothMouseLook::SetCursor(bool locked) {
  if (eng::Input* input = world().input) {
    input->SetCursorLocked(locked);
    input->SetCursorVisible(true);
  }
}

void SmoothMouseLook::OnFrame() {
  const eng::Clock& c = clock();
  if (c.scale <= 0 || c.smoothDelta <= 0) {
    SetCursor(false);
    return;
  }
  SetCursor(true);
  float previousYaw = rotationX;

  float lookX = 0, lookY = 0;
  if (inputComponent_) {
    // Without a source (tests, a player nobody drives) the values stay as they were set.
    if (inputComponent_->source) inputComponent_->Refresh();
    lookX = inputComponent_->lookX;
    lookY = inputComponent_->lookY;
  }
  // Look amounts are per frame of the finger, not of game time: a launch's slow motion must not swallow them.
  // The player's settings scale and flip every look amount, touch and mouse alike.
  Comfort comfort = ReadComfort(world());
  float yawStep = lookX * sensitivityAmt * comfort.lookSpeed;
  float pitchStep = lookY * sensitivityAmt * comfort.lookSpeed;
  if (!dzAiming) {
    rotationX += yawStep;
    rotationY += invertVerticalLook != comfort.invertLook ? -pitchStep : pitchStep;
  }
  // A recoil that would push past the limit becomes part of the view instead.
  if (maximumY - pitchStep < recoilY) {
    rotationY += recoilY;
    recoilY = 0;
  }
  if (maximumX - yawStep < recoilX) {
    rotationX += recoilX;
    recoilX = 0;
  }

  rotationX = ClampAngle(rotationX, minimumX, maximumX);
  // The pitch is only clamped: wrapped like the yaw, a step past the top would swing the view over.
  float lowest = std::max(minimumY, -kMaxPitch), highest = std::min(maximumY, kMaxPitch);
  rotationY = std::clamp(rotationY, std::min(lowest, highest) - recoilY, highest - recoilY);
  inputY = rotationY + recoilY;
  xQuaternion_ = glm::angleAxis(glm::radians(rotationX + recoilX), eng::kUp);
  yQuaternion_ = glm::angleAxis(glm::radians(rotationY + recoilY), -eng::kRight);
  horizontalDelta = eng::DeltaAngle(previousYaw, rotationX);
  if (thirdPerson) return;

  glm::quat target = originalRotation * xQuaternion_ * yQuaternion_;
  glm::quat turned = target;
  if (c.time > playerMovedTime + 0.1) {
    // Divided by the scale so the view closes at the same real-time rate in slow motion; past 1 the
    // interpolation would overshoot the target.
    float factor = std::clamp(smoothSpeed * c.smoothDelta * 60 / c.scale, 0.0f, 1.0f);
    turned = glm::slerp(transform().rotation(), target, factor);
  }
  glm::vec3 e = eng::EulerAngles(turned);
  transform().SetRotation(eng::Euler({e.x, e.y, 0}));
}

void SmoothMouseLook::Reflect(eng::ClassBuilder<SmoothMouseLook>& c) {
  c.Field("sensitivity", &SmoothMouseLook::sensitivity);
  c.Field("minimumX", &SmoothMouseLook::minimumX);
  c.Field("maximumX", &SmoothMouseLook::maximumX);
  c.Field("minimumY", &SmoothMouseLook::minimumY);
  c.Field("maximumY", &SmoothMouseLook::maximumY);
  c.Field("smoothSpeed", &SmoothMouseLook::smoothSpeed);
  c.Field("invertVerticalLook", &SmoothMouseLook::invertVerticalLook);
  c.Field("rotationX", &SmoothMouseLook::rotationX).Dumped();
  c.Field("rotationY", &SmoothMouseLook::rotationY).Dumped();
}

}  // namespace game
