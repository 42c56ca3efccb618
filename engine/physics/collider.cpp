// Collider components: their designer tables, their place in the physics world, and their Bullet shapes.
#include "engine/physics/collider.h"

#include <algorithm>

#include <LinearMath/btConvexHullComputer.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/actor.h"
#include "engine/physics/body.h"
#include "engine/physics/physics.h"

namespace eng {

namespace {
constexpr float kMinSize = 1e-4f;      // metres; smaller shapes are degenerate for the solver
constexpr float kBoxMargin = 0.04f;    // metres; Bullet's default, inside the box so its size is exact
constexpr float kHullMargin = 0.01f;   // metres; the hull shrinks by this first, so its size is exact
constexpr float kFlatMargin = 0.001f;  // metres; thickness of a flat hull that cannot shrink
}  // namespace

// --- Collider ---

Collider::~Collider() {
  // Physics keeps raw pointers to its colliders, so one that dies while attached must be taken out
  // here. After OnDisable, or once the Physics itself is gone, physics_ is null and nothing
  // happens.
  if (physics_) physics_->Detach(*this);
}

// An actor has separate solid and trigger parts, so flipping the flag moves the collider between
// them and needs a rebuild; setting the same value skips it.
void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

Body* Collider::attachedBody() const {
  // The actor's body may be null, and a second Body on the object is never returned here. Only an
  // unattached collider looks the Body up itself.
  if (actor_) return actor_->body;
  Body* b = object().Get<Body>();
  return b && b->isActiveAndEnabled() ? b : nullptr;
}

void Collider::OnEnable() {
  if (Physics* p = world().physics)
    p->Attach(*this);
  else
    WarnNoPhysics(*this);
}

void Collider::OnDisable() {
  if (physics_) physics_->Detach(*this);
}

// Only queues the actor: the shapes are remade at the next Flush, so several setters in a row cost
// one rebuild. A detached collider needs nothing, since attaching marks the actor dirty.
void Collider::ShapeChanged() {
  if (physics_ && actor_) physics_->MarkDirty(*actor_);
}

// --- BoxCollider ---

void BoxCollider::SetSize(glm::vec3 size) {
  size_ = size;
  ShapeChanged();
}

void BoxCollider::SetCenter(glm::vec3 center) {
  center_ = center;
  ShapeChanged();
}

void BoxCollider::Reflect(ClassBuilder<BoxCollider>& c) {
  ReflectCommon(c);
  c.Field("size", &BoxCollider::size_);
  c.Field("center", &BoxCollider::center_);
}

bool BoxCollider::MakeShape(glm::vec3 scale, ColliderShape& out) const {
  // The absolute value undoes mirroring: size 2 at scale -3 gives a half extent of 3.
  glm::vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, glm::vec3(kMinSize));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // Thin boxes get a smaller margin: a smallest half extent of 0.02 gives 0.005, and from 0.16 up
  // the full 0.04 applies.
  box->setMargin(std::min(kBoxMargin, 0.25f * std::min({half.x, half.y, half.z})));
  out.shape = std::move(box);
  // The sign of the scale is kept here, so a mirrored object carries its centre to the other side:
  // 1 at scale -2 becomes -2.
  out.offset = center_ * scale;
  return true;
}

// --- SphereCollider ---

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void SphereCollider::SetCenter(glm::vec3 center) {
  center_ = center;
  ShapeChanged();
}

void SphereCollider::Reflect(ClassBuilder<SphereCollider>& c) {
  ReflectCommon(c);
  c.Field("radius", &SphereCollider::radius_);
  c.Field("center", &SphereCollider::center_);
}

bool SphereCollider::MakeShape(glm::vec3 scale, ColliderShape& out) const {
  glm::vec3 s = glm::abs(scale);
  // A sphere cannot stretch: radius 0.5 at scale (1, 3, 2) becomes 1.5 on all axes.
  float r = std::max(std::abs(radius_) * std::max({s.x, s.y, s.z}), kMinSize);
  out.shape = std::make_unique<btSphereShape>(r);
  out.offset = center_ * scale;
  return true;
}

// --- CapsuleCollider ---

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetCenter(glm::vec3 center) {
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::Reflect(ClassBuilder<CapsuleCollider>& c) {
  ReflectCommon(c);
  c.Field("radius", &CapsuleCollider::radius_);
  c.Field("height", &CapsuleCollider::height_);
  c.Field("center", &CapsuleCollider::center_);
}

bool CapsuleCollider::MakeShape(glm::vec3 scale, ColliderShape& out) const {
  glm::vec3 s = glm::abs(scale);
  float r = std::max(std::abs(radius_) * std::max(s.x, s.z), kMinSize);
  // Radius 0.5 and height 2 leave 1 between the cap centres. A height below two radii leaves 0, so
  // the shape is then a ball of that radius, taller than asked.
  float h = std::abs(height_) * s.y;
  // Bullet's height is between the caps' centres.
  out.shape = std::make_unique<btCapsuleShape>(r, std::max(h - 2 * r, 0.0f));
  out.offset = center_ * scale;
  return true;
}

// --- MeshCollider ---

void MeshCollider::SetConvex(bool convex) {
  if (convex_ == convex) return;
  convex_ = convex;
  ShapeChanged();
}

void MeshCollider::SetPoints(std::vector<glm::vec3> points) {
  points_ = std::move(points);
  // Old indices would pick corners from the new points; without them, the points are read as
  // consecutive triples.
  indices_.clear();
  ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<glm::vec3> points, std::vector<int> indices) {
  points_ = std::move(points);
  indices_ = std::move(indices);
  ShapeChanged();
}

void MeshCollider::Reflect(ClassBuilder<MeshCollider>& c) {
  ReflectCommon(c);
  c.Field("convex", &MeshCollider::convex_);
  c.Field("points", &MeshCollider::points_);
  c.Field("indices", &MeshCollider::indices_);
}

bool MeshCollider::MakeShape(glm::vec3 scale, ColliderShape& out) const {
  return convex_ ? MakeHull(scale, out) : MakeTriangles(scale, out);
}

bool MeshCollider::MakeHull(glm::vec3 scale, ColliderShape& out) const {
  if (points_.empty()) return false;
  std::vector<float> coords;
  coords.reserve(points_.size() * 3);
  for (glm::vec3 p : points_)
    for (int i = 0; i < 3; ++i) coords.push_back(p[i] * scale[i]);
  const int count = static_cast<int>(points_.size());
  const int stride = 3 * sizeof(float);
  btConvexHullComputer hull;
  // The shape's margin lies outside its points: shrink the hull by as much first.
  btScalar margin = hull.compute(coords.data(), stride, count, kHullMargin, 0.25f);
  // The shrink is clamped to a quarter of the hull's inner radius, and compute returns the amount
  // really used. That amount becomes the margin, so small hulls also keep their size.
  if (margin <= 0 || hull.vertices.size() == 0) {  // flat, or too small to shrink
    hull.compute(coords.data(), stride, count, 0, 0);
    margin = kFlatMargin;
  }
  if (hull.vertices.size() == 0) return false;
  auto shape = std::make_unique<btConvexHullShape>(&hull.vertices[0][0], hull.vertices.size(), sizeof(btVector3));
  shape->setMargin(margin);
  // The bounds cached by the constructor used the default margin, so they are computed again with
  // the new one.
  shape->recalcLocalAabb();
  out.shape = std::move(shape);
  return true;
}

bool MeshCollider::MakeTriangles(glm::vec3 scale, ColliderShape& out) const {
  auto mesh = std::make_unique<btTriangleMesh>();
  auto corner = [&](size_t i) { return ToBt(points_[i] * scale); };
  const size_t n = points_.size();
  bool bad = false;
  if (indices_.empty()) {
    for (size_t i = 0; i + 2 < n; i += 3) mesh->addTriangle(corner(i), corner(i + 1), corner(i + 2));
    // Seven points make two triangles and leave one point over, which sets the warning.
    bad = n % 3 != 0;
  } else {
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
      int a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
      auto inside = [n](int k) { return k >= 0 && static_cast<size_t>(k) < n; };
      // One bad index drops its whole triple; the other triangles are still built.
      if (!inside(a) || !inside(b) || !inside(c)) {
        bad = true;
        continue;
      }
      mesh->addTriangle(corner(a), corner(b), corner(c));
    }
    bad = bad || indices_.size() % 3 != 0;
  }
  // Testing bad first keeps a good mesh from using up the single warning, which Physics::BuildPart
  // shares for concave shapes on dynamic bodies.
  if (bad && FirstWarning())
    LogWarning("{}: MeshCollider: some points or indices do not make whole triangles; they are left out",
        object().Path());
  if (mesh->getNumTriangles() == 0) return false;
  out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  // The shape refers to the triangle data without owning it, so the mesh is handed over to live
  // alongside it. Moving the pointer leaves the data's address unchanged.
  out.mesh = std::move(mesh);
  return true;
}

}  // namespace eng
