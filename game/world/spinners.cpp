// The spinning props' turns, all about the object's local axes.
#include "game/world/spinners.h"

#include <glm/vec3.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {

namespace {
// Turns props about one of their own axes, with every spin going through Turn. The time-based
// classes multiply their rate by FrameTime, while the per-frame and per-step ones pass their
// degrees unscaled. Speeds are reflected as named fields, except in ObjectRotation, whose rate is
// a constant.
constexpr glm::vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

void Turn(const eng::Behaviour& b, glm::vec3 axis, float degrees) {
  b.transform().Rotate(axis, degrees, eng::Space::Local);
}
float FrameTime(const eng::Behaviour& b) { return b.world().clock.delta; }
}  // namespace

// At 50 degrees per second, a 0.02 s frame turns the object by 1 degree.
void ObjectRotation::OnFrame() { Turn(*this, kY, kDegreesPerSecond * FrameTime(*this)); }
void ObjectRotation::Reflect(eng::ClassBuilder<ObjectRotation>&) {}

// The physics step paces this turn, so no frame time is multiplied in.
void Rotator::OnFixedStep() {
  if (rotate) Turn(*this, kZ, rotationSpeed);
}
void Rotator::Reflect(eng::ClassBuilder<Rotator>& c) {
  c.Field("rotationSpeed", &Rotator::rotationSpeed);
  c.Field("rotate", &Rotator::rotate);
}

void SpinY::OnFrame() { Turn(*this, kY, speed * FrameTime(*this)); }
void SpinY::Reflect(eng::ClassBuilder<SpinY>& c) { c.Field("speed", &SpinY::speed); }

void SpinXPerFrame::OnFrame() { Turn(*this, kX, speed); }
void SpinXPerFrame::Reflect(eng::ClassBuilder<SpinXPerFrame>& c) { c.Field("speed", &SpinXPerFrame::speed); }

void SpinZPerFrame::OnFrame() { Turn(*this, kZ, speed); }
void SpinZPerFrame::Reflect(eng::ClassBuilder<SpinZPerFrame>& c) { c.Field("speed", &SpinZPerFrame::speed); }

// The minus sign makes a positive speed turn against SpinXPerFrame.
void SpinBackXPerFrame::OnFrame() { Turn(*this, kX, -speed); }
void SpinBackXPerFrame::Reflect(eng::ClassBuilder<SpinBackXPerFrame>& c) { c.Field("speed", &SpinBackXPerFrame::speed); }

void SpinZ::OnFrame() { Turn(*this, kZ, speed * FrameTime(*this)); }
void SpinZ::Reflect(eng::ClassBuilder<SpinZ>& c) { c.Field("speed", &SpinZ::speed); }

void ImageSpin::OnFrame() { Turn(*this, kZ, static_cast<float>(speed) * FrameTime(*this)); }
void ImageSpin::Reflect(eng::ClassBuilder<ImageSpin>& c) { c.Field("speed", &ImageSpin::speed); }

void PlanetSpin::OnFrame() { Turn(*this, kZ, static_cast<float>(speed) * FrameTime(*this)); }
void PlanetSpin::Reflect(eng::ClassBuilder<PlanetSpin>& c) { c.Field("speed", &PlanetSpin::speed); }

}  // namespace game
