// A rigid body: makes its object's colliders move, under gravity, forces and contacts, or kinematically
// with its transform. Without a Body, colliders are static.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/reflection.h"

namespace eng {

class Physics;
struct PhysicsActor;

enum class ForceMode {
  Force,           // newtons (or newton metres), over the step: the change depends on mass and step
  Impulse,         // newton seconds: the change depends on mass only
  VelocityChange,  // metres (or radians) per second, whatever the mass
  Acceleration,    // metres (or radians) per second squared, over the step, whatever the mass
};

// Per-axis locks, on world axes.
struct AxisFlags {
  bool x = false, y = false, z = false;
  bool operator==(const AxisFlags&) const = default;
  static void Reflect(StructBuilder<AxisFlags>& c);
};

class Body final : public Behaviour {
  ENG_CLASS(Body)

 public:
  ~Body() override;

  // --- Settings (designer fields; changes apply from the next step) ---
  float mass() const { return mass_; }
  void SetMass(float kilograms);
  bool kinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // Velocity decays as exp(-drag * t); 0 keeps it (per second).
  float drag() const { return drag_; }
  void SetDrag(float perSecond);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float perSecond);
  // Spin is held to this many radians per second (negative: no limit), so light pieces stay in view.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  bool freezeRotation() const { return freezeRotation_; }  // every axis
  void SetFreezeRotation(bool freeze);
  AxisFlags freezeRotationAxes() const { return freezeRotationAxes_; }
  void SetFreezeRotationAxes(AxisFlags axes);
  AxisFlags freezePositionAxes() const { return freezePositionAxes_; }
  void SetFreezePositionAxes(AxisFlags axes);

  // --- Motion (world axes; metres and radians per second). A kinematic body's comes from its moves. ---
  glm::vec3 velocity() const;
  void SetVelocity(glm::vec3 velocity);
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(glm::vec3 velocity);
  // Forces wait for the next step; they wake the body. Kinematic bodies ignore them.
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(glm::vec3 force, ForceMode mode = ForceMode::Force);  // the object's axes
  void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
  // A force at a world point also turns the body about its origin (its centre of mass).
  void AddForceAtPosition(glm::vec3 force, glm::vec3 point, ForceMode mode = ForceMode::Force);

  // --- Sleep: a resting body stops being simulated until something touches or pushes it ---
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // --- Hooks ---
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(ClassBuilder<Body>& c);

 private:
  friend class Physics;
  void Changed(bool rebuild);
  bool HasPending() const { return pending_; }
  void ClearPending();

  float mass_ = 1;
  bool kinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7;
  bool freezeRotation_ = false;
  AxisFlags freezeRotationAxes_;
  AxisFlags freezePositionAxes_;

  Physics* physics_ = nullptr;
  PhysicsActor* actor_ = nullptr;
  // Kept while no Bullet body exists (before the first step, or while detached).
  glm::vec3 velocity_{0}, angularVelocity_{0};
  // Waiting for the next step, world axes.
  bool pending_ = false;
  glm::vec3 force_{0}, impulse_{0}, deltaVelocity_{0}, acceleration_{0};
  glm::vec3 torque_{0}, torqueImpulse_{0}, deltaAngular_{0}, angularAcceleration_{0};
};

}  // namespace eng
