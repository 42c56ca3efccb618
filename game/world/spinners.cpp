// The spinning props' turns, all about the object's local axes.
#include "game/world/spinners.h"

#include <glm/vec3.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {

namespace {
// Turns objects a little on each frame or physics step. Every class passes its axis and an angle
// to Turn, and those with a per-second rate first multiply it by FrameTime. The classes share no
// state.
constexpr glm::vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

void Turn(const eng::Behaviour& b, glm::vec3 axis, float degrees) {
  b.transform().Rotate(axis, degrees, eng::Space::Local);
}
float FrameTime(const eng::Behaviour& b) { return b.world().clock.delta; }
}  // namespace

// At a frame time of 0.02 s this turns 50 * 0.02 = 1 degree.
void ObjectRotaion::OnFrame() { Turn(*this, kY, kDegreesPerSecond * FrameTime(*this)); }
void ObjectRotaion::Reflect(eng::ClassBuilder<ObjectRotaion>&) {}

void Rotator::OnFixedStep() {
  // No time factor: the default 2 at 50 physics steps a second gives 100 degrees a second.
  if (rotate) Turn(*this, kZ, rotationSpeed);
}
void Rotator::Reflect(eng::ClassBuilder<Rotator>& c) {
  c.Field("rotationSpeed", &Rotator::rotationSpeed);
  c.Field("rotate", &Rotator::rotate);
}

void rotation::OnFrame() { Turn(*this, kY, speed * FrameTime(*this)); }
void rotation::Reflect(eng::ClassBuilder<rotation>& c) { c.Field("speed", &rotation::speed); }

// A speed of 2 gives 120 degrees a second at 60 frames a second, but 60 at 30.
void rotation1::OnFrame() { Turn(*this, kX, speed); }
void rotation1::Reflect(eng::ClassBuilder<rotation1>& c) { c.Field("speed", &rotation1::speed); }

void rotation2::OnFrame() { Turn(*this, kZ, speed); }
void rotation2::Reflect(eng::ClassBuilder<rotation2>& c) { c.Field("speed", &rotation2::speed); }

// The minus sign makes a positive speed turn the opposite way to rotation1.
void rotation3::OnFrame() { Turn(*this, kX, -speed); }
void rotation3::Reflect(eng::ClassBuilder<rotation3>& c) { c.Field("speed", &rotation3::speed); }

void rotation4::OnFrame() { Turn(*this, kZ, speed * FrameTime(*this)); }
void rotation4::Reflect(eng::ClassBuilder<rotation4>& c) { c.Field("speed", &rotation4::speed); }

void imagerotate::OnFrame() { Turn(*this, kZ, static_cast<float>(speed) * FrameTime(*this)); }
void imagerotate::Reflect(eng::ClassBuilder<imagerotate>& c) { c.Field("speed", &imagerotate::speed); }

void planetrotate::OnFrame() { Turn(*this, kZ, static_cast<float>(speed) * FrameTime(*this)); }
void planetrotate::Reflect(eng::ClassBuilder<planetrotate>& c) { c.Field("speed", &planetrotate::speed); }

}  // namespace game
