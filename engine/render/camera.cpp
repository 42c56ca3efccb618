// Camera maths: placing points between world, camera, viewport and screen spaces.
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"

namespace eng {

namespace {
// Holds the two things all cameras share, the surface size and the list of enabled cameras, and
// computes the rest on demand from a camera's fields and transform. A world point goes through the
// view matrix, is divided by the view's half extent to give a viewport point, then is scaled by
// the camera's rectangle to give a screen point. The opposite conversions undo those steps in
// reverse. Screen and aspect results follow the surface size last set, so it has to be set before
// they are asked for.
glm::ivec2 gSurface{1280, 720};
LiveList<Camera> gCameras;
constexpr float kTiny = 1e-6f;
}  // namespace

glm::ivec2 SurfaceSize() { return gSurface; }
// At least one pixel each way, so a 0x0 surface cannot cause divisions by zero.
void SetSurfaceSize(glm::ivec2 pixels) { gSurface = glm::max(pixels, glm::ivec2(1)); }

void Camera::Reflect(ClassBuilder<Camera>& c) {
  c.Field("projection", &Camera::projection);
  c.Field("fieldOfView", &Camera::fieldOfView);
  c.Field("orthographicSize", &Camera::orthographicSize);
  c.Field("nearClip", &Camera::nearClip);
  c.Field("farClip", &Camera::farClip);
  c.Field("depth", &Camera::depth);
  c.Field("clear", &Camera::clear);
  c.Field("clearColor", &Camera::clearColor);
  c.Field("viewport", &Camera::viewport);
  c.Field("visibleLayers", &Camera::visibleLayers);
}

void Camera::OnEnable() { gCameras.Add(this, liveSlot_); }
void Camera::OnDisable() { gCameras.Remove(liveSlot_); }
// The list holds raw pointers, so the camera leaves it here even if OnDisable did not run first.
Camera::~Camera() { gCameras.Remove(liveSlot_); }

std::vector<Camera*> Camera::AllLive(const World& world) {
  std::vector<Camera*> all;
  for (Camera* c : gCameras.items())
    if (&c->world() == &world) all.push_back(c);
  std::stable_sort(all.begin(), all.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return all;
}

Camera* Camera::Main(const World& world) {
  std::vector<Camera*> tagged;
  for (Camera* c : gCameras.items())
    if (&c->world() == &world && c->object().tag() == "MainCamera") tagged.push_back(c);
  // With at most one match, tree order cannot matter and the walk is skipped.
  if (tagged.size() <= 1) return tagged.empty() ? nullptr : tagged[0];
  // Several: the first in tree order wins.
  Camera* first = nullptr;
  world.Visit(
      [&](SceneObject& o) {
        if (first) return false;
        for (Camera* c : tagged)
          if (&c->object() == &o) {
            first = c;
            break;
          }
        return !first;
      },
      false);
  return first;
}

Rect Camera::ScreenRect(glm::ivec2 surface) const {
  float x0 = std::clamp(viewport.x, 0.0f, 1.0f), y0 = std::clamp(viewport.y, 0.0f, 1.0f);
  // Edges are clamped, not the size: x -0.25 with width 0.5 keeps 0 to 0.25, which is 250 pixels
  // of a surface 1000 wide.
  float x1 = std::clamp(viewport.x + viewport.width, 0.0f, 1.0f);
  float y1 = std::clamp(viewport.y + viewport.height, 0.0f, 1.0f);
  return {x0 * surface.x, y0 * surface.y, std::max(0.0f, x1 - x0) * surface.x, std::max(0.0f, y1 - y0) * surface.y};
}

float Camera::Aspect(glm::ivec2 surface) const {
  Rect r = ScreenRect(surface);
  return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // The pose leaves out scale, so scaling the camera's object does not change the view.
  glm::mat4 pose = glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  // A near distance of 0 would give every perspective point the same depth, so it is raised to
  // kTiny.
  float n = std::max(nearClip, kTiny), f = std::max(farClip, n + kTiny);
  if (projection == Projection::Orthographic) {
    float h = orthographicSize, w = h * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), aspect, n, f);
}

// Half the view's width and height at one metre (perspective) or at any distance (orthographic).
static glm::vec2 HalfExtent(const Camera& c, float aspect) {
  // Uses the same field of view clamp as ProjectionMatrix, so converted points match the drawn
  // picture. At 60 degrees the half height is tan(30), about 0.577.
  float h = c.projection == Projection::Orthographic
                ? c.orthographicSize
                : std::tan(glm::radians(std::clamp(c.fieldOfView, 0.01f, 179.0f)) / 2);
  return {h * aspect, h};
}

glm::vec3 Camera::ViewportToCamera(glm::vec3 v) const {
  glm::vec2 half = HalfExtent(*this, Aspect());
  // Viewport y runs down and camera y runs up, hence the flip: (0.5, 0.25) becomes (0, 0.5).
  glm::vec2 ndc(v.x * 2 - 1, 1 - v.y * 2);
  float scale = projection == Projection::Orthographic ? 1.0f : v.z;
  return {ndc.x * half.x * scale, ndc.y * half.y * scale, v.z};
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
  glm::vec3 p = glm::vec3(ViewMatrix() * glm::vec4(world, 1));
  glm::vec2 half = HalfExtent(*this, Aspect());
  float scale = 1;
  // Keeps the divisor away from zero but preserves its sign. Points behind the camera come out
  // mirrored, with a negative z by which callers can tell.
  if (projection == Projection::Perspective) scale = std::abs(p.z) > kTiny ? p.z : (p.z < 0 ? -kTiny : kTiny);
  glm::vec2 ndc(p.x / (half.x * scale), p.y / (half.y * scale));
  return {(ndc.x + 1) / 2, (1 - ndc.y) / 2, p.z};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * ViewportToCamera(viewport);
}

glm::vec3 Camera::ViewportToScreen(glm::vec3 v) const {
  Rect r = ScreenRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

glm::vec3 Camera::ScreenToViewport(glm::vec3 s) const {
  Rect r = ScreenRect();
  return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const { return ViewportToScreen(WorldToViewportPoint(world)); }
glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const { return ViewportToWorldPoint(ScreenToViewport(screen)); }

Ray Camera::ViewportRay(glm::vec2 v) const {
  const Transform& t = transform();
  glm::vec3 nearPoint = ViewportToCamera({v, nearClip});
  // In camera space the eye is the origin, so the near point doubles as the perspective direction.
  // Orthographic rays are all parallel to the forward axis.
  glm::vec3 dir = projection == Projection::Orthographic ? glm::vec3(0, 0, 1) : glm::normalize(nearPoint);
  return {t.position() + t.rotation() * nearPoint, glm::normalize(t.rotation() * dir)};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
  return ViewportRay(glm::vec2(ScreenToViewport({screen, 0})));
}

}  // namespace eng
