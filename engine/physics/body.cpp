// Body: settings, velocities, forces waiting for the next step, and sleep.
#include "engine/physics/body.h"

#include "engine/core/world.h"
#include "engine/physics/actor.h"
#include "engine/physics/physics.h"

namespace eng {

namespace {
// The Bullet body a Body simulates, or null while it has none or is not dynamic.
btRigidBody* DynamicRigid(PhysicsActor* actor) {
  // Null tells callers there is nothing to push, wake or put to sleep; static and kinematic parts
  // count as such even when they have a Bullet body.
  if (!actor || !actor->solid.rigid || actor->solid.motion != Motion::Dynamic) return nullptr;
  return actor->solid.rigid.get();
}
}  // namespace

void AxisFlags::Reflect(StructBuilder<AxisFlags>& c) {
  c.Field("x", &AxisFlags::x);
  c.Field("y", &AxisFlags::y);
  c.Field("z", &AxisFlags::z);
}

void Body::Reflect(ClassBuilder<Body>& c) {
  c.Field("mass", &Body::mass_);
  c.Field("kinematic", &Body::kinematic_);
  c.Field("useGravity", &Body::useGravity_);
  c.Field("drag", &Body::drag_);
  c.Field("angularDrag", &Body::angularDrag_);
  c.Field("maxAngularVelocity", &Body::maxAngularVelocity_);
  c.Field("freezeRotation", &Body::freezeRotation_);
  c.Field("freezeRotationAxes", &Body::freezeRotationAxes_);
  c.Field("freezePositionAxes", &Body::freezePositionAxes_);
  c.Method("Sleep", &Body::Sleep);
  c.Method("WakeUp", &Body::WakeUp);
}

Body::~Body() {
  // Covers a Body destroyed while still attached. Body never assigns physics_ or actor_ itself;
  // Physics, as a friend, has the access to do so.
  if (physics_) physics_->Detach(*this);
}

void Body::OnEnable() {
  if (Physics* p = world().physics)
    p->Attach(*this);
  else
    WarnNoPhysics(*this);
}

void Body::OnDisable() {
  if (physics_) physics_->Detach(*this);
}

// While detached this does nothing and the new value simply waits in its field. Otherwise a
// rebuild is only marked for later, while plain settings are applied to the existing actor at
// once.
void Body::Changed(bool rebuild) {
  if (!physics_ || !actor_) return;
  if (rebuild)
    physics_->MarkDirty(*actor_);
  else
    physics_->ApplyBodySettings(*actor_);
}

// --- Settings ---

void Body::SetMass(float kilograms) {
  mass_ = kilograms;
  Changed(false);
}

void Body::SetKinematic(bool kinematic) {
  // Switching between kinematic and dynamic needs a rebuild, so setting the same value again must
  // not cause one.
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  Changed(true);
}

void Body::SetUseGravity(bool use) {
  useGravity_ = use;
  Changed(false);
}

void Body::SetDrag(float perSecond) {
  drag_ = perSecond;
  Changed(false);
}

void Body::SetAngularDrag(float perSecond) {
  angularDrag_ = perSecond;
  Changed(false);
}

void Body::SetMaxAngularVelocity(float radiansPerSecond) { maxAngularVelocity_ = radiansPerSecond; }

void Body::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  Changed(false);
}

void Body::SetFreezeRotationAxes(AxisFlags axes) {
  freezeRotationAxes_ = axes;
  Changed(false);
}

void Body::SetFreezePositionAxes(AxisFlags axes) {
  freezePositionAxes_ = axes;
  Changed(false);
}

// --- Motion ---

glm::vec3 Body::velocity() const {
  // Asks any Bullet body, not just a dynamic one, so a kinematic body reports the velocity Bullet
  // holds for it.
  if (actor_ && actor_->solid.rigid) return ToGlm(actor_->solid.rigid->getLinearVelocity());
  return velocity_;
}

void Body::SetVelocity(glm::vec3 velocity) {
  if (kinematic_) return;
  // Stored even when there is no Bullet body yet, so velocity() returns it in the meantime.
  velocity_ = velocity;
  if (btRigidBody* r = DynamicRigid(actor_)) {
    r->setLinearVelocity(ToBt(velocity));
    // Setting a velocity does not wake a sleeping body in Bullet, and without this it would stay
    // where it is.
    r->activate(true);
  }
}

glm::vec3 Body::angularVelocity() const {
  if (actor_ && actor_->solid.rigid) return ToGlm(actor_->solid.rigid->getAngularVelocity());
  return angularVelocity_;
}

void Body::SetAngularVelocity(glm::vec3 velocity) {
  if (kinematic_) return;
  angularVelocity_ = velocity;
  if (btRigidBody* r = DynamicRigid(actor_)) {
    r->setAngularVelocity(ToBt(velocity));
    r->activate(true);
  }
}

void Body::AddForce(glm::vec3 force, ForceMode mode) {
  if (kinematic_) return;
  // Calls add up until ClearPending, with a separate sum per mode because mass and step length
  // enter differently. For 2 kg and a step of 0.02 s, 100 as Force changes the velocity by 1 m/s,
  // and 100 as Impulse by 50 m/s.
  pending_ = true;
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: deltaVelocity_ += force; break;
    case ForceMode::Acceleration: acceleration_ += force; break;
  }
}

// The direction is turned into world axes now, so a rotation between this call and the step does
// not redirect the force.
void Body::AddRelativeForce(glm::vec3 force, ForceMode mode) { AddForce(transform().rotation() * force, mode); }

void Body::AddTorque(glm::vec3 torque, ForceMode mode) {
  if (kinematic_) return;
  pending_ = true;
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Impulse: torqueImpulse_ += torque; break;
    case ForceMode::VelocityChange: deltaAngular_ += torque; break;
    case ForceMode::Acceleration: angularAcceleration_ += torque; break;
  }
}

void Body::AddRelativeTorque(glm::vec3 torque, ForceMode mode) {
  AddTorque(transform().rotation() * torque, mode);
}

void Body::AddForceAtPosition(glm::vec3 force, glm::vec3 point, ForceMode mode) {
  // A mass-free mode at a point still needs a moment of inertia: it becomes the matching mass-scaled one.
  if (mode == ForceMode::VelocityChange || mode == ForceMode::Acceleration) {
    // Multiplying by the mass cancels the later division by it: a velocity change of 3 m/s on 2 kg
    // becomes an impulse of 6 newton seconds.
    force *= mass_;
    mode = mode == ForceMode::VelocityChange ? ForceMode::Impulse : ForceMode::Force;
  }
  AddForce(force, mode);
  // The torque is the arm from the object's position crossed with the force: an arm of (1, 0, 0)
  // and a force of (0, 5, 0) give (0, 0, 5). A force along the arm gives none.
  AddTorque(glm::cross(point - transform().position(), force), mode);
}

void Body::ClearPending() {
  // The flag and all eight sums are reset together; a sum left behind would be added again with
  // the next push.
  pending_ = false;
  force_ = impulse_ = deltaVelocity_ = acceleration_ = glm::vec3(0);
  torque_ = torqueImpulse_ = deltaAngular_ = angularAcceleration_ = glm::vec3(0);
}

// --- Sleep ---

void Body::Sleep() {
  if (btRigidBody* r = DynamicRigid(actor_)) {
    // The velocities are cleared first, so that a later wake-up does not resume the old motion.
    r->setLinearVelocity(btVector3(0, 0, 0));
    r->setAngularVelocity(btVector3(0, 0, 0));
    r->setActivationState(ISLAND_SLEEPING);
  }
}

void Body::WakeUp() {
  if (btRigidBody* r = DynamicRigid(actor_)) r->activate(true);
}

bool Body::IsSleeping() const {
  btRigidBody* r = DynamicRigid(actor_);
  // A body that is detached, kinematic or not built yet counts as not sleeping.
  return r && r->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace eng
