// The camera component and its maths. Screen points are output pixels with the origin at the top left
// (y down); viewport points are 0..1 across the camera's own rectangle, also from its top left. The z of
// a screen or viewport point is the distance in metres in front of the camera, along its forward axis.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/reflection.h"
#include "engine/render/live_list.h"

namespace eng {

enum class Projection { Perspective, Orthographic };
enum class ClearMode { Sky, Color, Depth, Nothing };

struct Ray {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, 1};  // unit length
  glm::vec3 PointAt(float distance) const { return origin + direction * distance; }
};

// The size in pixels of what cameras draw into: the window's drawable, or the headless size.
// The renderer sets it every frame; camera maths read it.
glm::ivec2 SurfaceSize();
void SetSurfaceSize(glm::ivec2 pixels);

class Camera final : public Behaviour {
  ENG_CLASS(Camera)
  Projection projection = Projection::Perspective;
  float fieldOfView = 60;       // vertical, degrees
  float orthographicSize = 5;   // half the view's height, metres
  float nearClip = 0.1f;        // metres
  float farClip = 1000;         // metres
  float depth = 0;              // lower draws first
  ClearMode clear = ClearMode::Sky;
  Color clearColor{0.19f, 0.3f, 0.47f, 1};
  Rect viewport{0, 0, 1, 1};    // where on the surface, 0..1 from the top left
  int visibleLayers = -1;       // bit per object layer

  // The first enabled camera on an active object tagged "MainCamera", in tree order; null when none.
  static Camera* Main(const World& world);
  // Every enabled camera of the world on an active object, by depth (ties keep enabling order).
  static std::vector<Camera*> AllLive(const World& world);

  Rect ScreenRect(glm::ivec2 surface = SurfaceSize()) const;  // output pixels, from the top left
  float Aspect(glm::ivec2 surface = SurfaceSize()) const;
  glm::mat4 ViewMatrix() const;  // world to camera space (left-handed, looking along +Z)
  glm::mat4 ProjectionMatrix(float aspect) const;  // camera space to clip space, depth -1..1

  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
  glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
  glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
  glm::vec3 ScreenToViewport(glm::vec3 screen) const;
  glm::vec3 ViewportToScreen(glm::vec3 viewport) const;
  // From the near plane through the point, in world space.
  Ray ScreenPointToRay(glm::vec2 screen) const;
  Ray ViewportRay(glm::vec2 viewport) const;

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;

  static void Reflect(ClassBuilder<Camera>& c);

 private:
  friend class LiveList<Camera>;
  // Camera-space point of a viewport point at `distance` in front.
  glm::vec3 ViewportToCamera(glm::vec3 viewport) const;
  uint32_t liveSlot_ = LiveList<Camera>::kAbsent;
};

}  // namespace eng

ENG_ENUM(eng::Projection, {"Perspective", eng::Projection::Perspective},
         {"Orthographic", eng::Projection::Orthographic})
ENG_ENUM(eng::ClearMode, {"Sky", eng::ClearMode::Sky}, {"Color", eng::ClearMode::Color},
         {"Depth", eng::ClearMode::Depth}, {"Nothing", eng::ClearMode::Nothing})
