// ParticleSystem: ages and moves particles, then emits new ones by rate and bursts, once a frame.
#include "engine/particles/particles.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"

namespace eng {
namespace {

// OnAnimate drives everything: it moves the living particles, then cuts the frame's time into
// pieces at cycle ends and hands each piece to EmitDuring. That turns rate and bursts into counts
// for Emit, which creates the particles and enforces the cap. Play resets the cycle's clock and
// the fraction owed but keeps living particles, and Stop only halts emission, so Simulate goes on
// until the last one expires.
constexpr float kGravity = 9.81f;         // m/s²
constexpr float kMinDuration = 0.01f;     // seconds; a shorter cycle would wrap without end
constexpr int kMaxCyclesPerFrame = 64;    // beyond this a looping cycle drops the rest of the frame

}  // namespace

void RegisterParticleTypes() { Types::Register<ParticleSystem>(); }

void ParticleBurst::Reflect(StructBuilder<ParticleBurst>& b) {
  b.Field("time", &ParticleBurst::time);
  b.Field("count", &ParticleBurst::count);
}

void ParticleSystem::Reflect(ClassBuilder<ParticleSystem>& c) {
  c.Field("duration", &ParticleSystem::duration);
  c.Field("looping", &ParticleSystem::looping);
  c.Field("playOnEnable", &ParticleSystem::playOnEnable);
  c.Field("unscaledTime", &ParticleSystem::unscaledTime);
  c.Field("emissionRate", &ParticleSystem::emissionRate);
  c.Field("bursts", &ParticleSystem::bursts);
  c.Field("maxParticles", &ParticleSystem::maxParticles);
  c.Field("minLifetime", &ParticleSystem::minLifetime);
  c.Field("maxLifetime", &ParticleSystem::maxLifetime);
  c.Field("minSpeed", &ParticleSystem::minSpeed);
  c.Field("maxSpeed", &ParticleSystem::maxSpeed);
  c.Field("startSize", &ParticleSystem::startSize);
  c.Field("startColor", &ParticleSystem::startColor);
  c.Field("gravityModifier", &ParticleSystem::gravityModifier);
  c.Field("shape", &ParticleSystem::shape);
  c.Field("radius", &ParticleSystem::radius);
  c.Field("coneAngle", &ParticleSystem::coneAngle);
  c.Field("worldSpace", &ParticleSystem::worldSpace);
  c.Method("Play", &ParticleSystem::Play);
  c.Method("Stop", &ParticleSystem::Stop);
  c.Method("Clear", &ParticleSystem::Clear);
  c.Method("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  fresh_ = true;
  time_ = 0;
  owed_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::OnEnable() {
  if (playOnEnable) Play();
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return worldSpace ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::Emit(int count) {
  // A negative maximum counts as zero; cast directly to size_t it would become a huge cap.
  size_t cap = static_cast<size_t>(std::max(maxParticles, 0));
  Transform& t = transform();
  for (int i = 0; i < count && particles_.size() < cap; ++i) {
    Particle p;
    // Draws in a fixed order, so a seed repeats the same particles.
    p.lifetime = Random::Range(minLifetime, maxLifetime);
    float speed = Random::Range(minSpeed, maxSpeed);
    glm::vec3 offset{0};
    glm::vec3 direction;
    switch (shape) {
      case EmitterShape::Point: direction = Random::OnUnitSphere(); break;
      case EmitterShape::Sphere: {
        glm::vec3 inside = Random::InsideUnitSphere();
        offset = inside * radius;
        float length = glm::length(inside);
        // Too near the centre the offset gives no reliable direction, and at zero would divide by
        // zero, so a fresh one is drawn.
        direction = length > 1e-4f ? inside / length : Random::OnUnitSphere();
        break;
      }
      case EmitterShape::Cone: {
        // Uniform over the cap of the unit sphere within the angle of +Z.
        float angle = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
        // Equal slices of height on a sphere have equal area, so an even draw of z spreads
        // directions evenly, where an even draw of the angle would crowd the axis. For 60 degrees
        // z runs from 0.5 to 1, and at 0.5 side is about 0.866.
        float z = Random::Range(std::cos(angle), 1.0f);
        float around = Random::Range(0.0f, glm::two_pi<float>());
        float side = std::sqrt(std::max(0.0f, 1 - z * z));
        direction = {side * std::cos(around), side * std::sin(around), z};
        break;
      }
    }
    // World-space particles are converted once, at birth, so later moves of the emitter leave them
    // alone.
    if (worldSpace) {
      p.position = t.TransformPoint(offset);
      p.velocity = t.TransformDirection(direction) * speed;
    } else {
      p.position = offset;
      p.velocity = direction * speed;
    }
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float seconds) {
  glm::vec3 gravity(0, -kGravity * gravityModifier, 0);
  // Redone each frame, so local particles keep falling towards the world's down while the emitter
  // turns.
  if (!worldSpace) gravity = transform().InverseTransformDirection(gravity);
  for (Particle& p : particles_) {
    p.age += seconds;
    // Velocity changes before position uses it: from rest, with modifier 1 and a 0.1 s step,
    // velocity becomes -0.981 and the particle drops 0.0981 m.
    p.velocity += gravity * seconds;
    p.position += p.velocity * seconds;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::EmitDuring(float from, float to, bool fromIncluded) {
  // At rate 10 and steps of 0.016 s each frame earns 0.16; the seventh reaches 1.12, emits one and
  // keeps 0.12. What the cap refuses is not owed again.
  owed_ += std::max(emissionRate, 0.0f) * (to - from);
  int due = static_cast<int>(owed_);
  owed_ -= static_cast<float>(due);
  Emit(due);
  for (const ParticleBurst& b : bursts)
    if (b.time <= to && (b.time > from || (fromIncluded && b.time == from))) Emit(b.count);
}

void ParticleSystem::OnAnimate() {
  float step = unscaledTime ? clock().unscaledDelta : clock().delta;
  // Runs before emission, so new particles are first drawn where they were born, and before the
  // playing check, so old ones still age after Stop.
  Simulate(step);
  if (!playing_) return;
  float cycle = std::max(duration, kMinDuration);
  float from = time_;
  float to = time_ + step;
  bool fromIncluded = fresh_;
  fresh_ = false;
  // With a cycle of 1, time 0.9 and a step of 1.3, this emits 0.9 to 1 and 0 to 1, leaving 0 to
  // 0.2 for the call after the loop.
  for (int cycles = 0; to >= cycle; ++cycles) {
    EmitDuring(from, cycle, fromIncluded);
    if (!looping) {
      playing_ = false;
      time_ = cycle;
      return;
    }
    to -= cycle;
    from = 0;
    fromIncluded = true;
    // The remainder is shorter than a cycle, so the loop ends with the right phase.
    if (cycles + 1 == kMaxCyclesPerFrame) to = std::fmod(to, cycle);
  }
  EmitDuring(from, to, fromIncluded);
  time_ = to;
}

}  // namespace eng
