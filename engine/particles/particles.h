// Particle emitters: emission over time and in bursts, simple motion under gravity, lifetimes.
// Simulation only; whoever draws reads `particles()`.
//
// In a scene file:
//   {"type": "ParticleSystem", "duration": 1, "looping": false, "emissionRate": 0,
//    "bursts": [{"time": 0, "count": 30}], "minLifetime": 0.4, "maxLifetime": 0.8, "minSpeed": 2, "maxSpeed": 5,
//    "startSize": 0.05, "startColor": "#ffd080", "gravityModifier": 1, "shape": "Cone", "coneAngle": 30}
#pragma once
#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/reflection.h"

namespace eng {

// Where particles start and which way they fly. Point: from the origin in every direction. Sphere: from
// inside `radius`, outwards. Cone: from the origin, within `coneAngle` of the object's forward (+Z).
enum class EmitterShape { Point, Sphere, Cone };

void RegisterParticleTypes();  // lets scene files name ParticleSystem

}  // namespace eng
ENG_ENUM(eng::EmitterShape, {"Point", eng::EmitterShape::Point}, {"Sphere", eng::EmitterShape::Sphere},
         {"Cone", eng::EmitterShape::Cone})

namespace eng {

struct Particle {
  glm::vec3 position{0};  // metres: world space, or the emitter's local space when it simulates locally
  glm::vec3 velocity{0};  // metres per second, in the same space
  float size = 0;         // metres
  Color color;
  float age = 0;       // seconds since emission
  float lifetime = 0;  // seconds it lives
};

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 0;
  static void Reflect(StructBuilder<ParticleBurst>& b);
};

class ParticleSystem : public Behaviour {
  ENG_CLASS(ParticleSystem)
  // --- Emission ---
  float duration = 5;          // seconds of one cycle of rate and bursts
  bool looping = true;         // false: emission ends after one cycle
  bool playOnEnable = true;
  bool unscaledTime = false;   // runs on real time, so it plays while the time scale is 0
  float emissionRate = 10;     // particles per second
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;     // emission beyond this many living particles is dropped
  // --- Each new particle ---
  float minLifetime = 1, maxLifetime = 1;  // seconds
  float minSpeed = 5, maxSpeed = 5;        // metres per second
  float startSize = 0.1f;                  // metres
  Color startColor;
  float gravityModifier = 0;  // times 9.81 m/s² downwards
  EmitterShape shape = EmitterShape::Cone;
  float radius = 0.5f;   // metres, for Sphere (times the object's scale)
  float coneAngle = 25;  // degrees from forward to the cone's side
  bool worldSpace = true;  // false: particles live in the object's space and move with it

  // Starts a new cycle, unless one is running.
  void Play();
  // Ends emission; living particles go on until their lifetime ends.
  void Stop();
  void Clear();  // removes every living particle
  void Emit(int count);  // now, whether playing or not, up to the cap

  bool isPlaying() const { return playing_; }  // a cycle is emitting
  bool isAlive() const { return playing_ || !particles_.empty(); }
  float time() const { return time_; }  // seconds into the current cycle
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }
  glm::vec3 WorldPosition(const Particle& p) const;

  void OnEnable() override;
  void OnAnimate() override;
  static void Reflect(ClassBuilder<ParticleSystem>& c);

 private:
  void Simulate(float seconds);
  void EmitDuring(float from, float to, bool fromIncluded);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool fresh_ = false;  // nothing advanced since Play: bursts at the start time are still due
  float time_ = 0;
  float owed_ = 0;  // fraction of a particle the rate has earned but not emitted
};

}  // namespace eng
