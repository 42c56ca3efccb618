// Generated meshes for the low-poly look. Sizes are in metres; every closed shape fits a unit cube
// centred on the origin by default. `flat` gives each face its own normal (faceted shading).
#pragma once
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/solid.h"

namespace eng {

Mesh BoxMesh(glm::vec3 size = glm::vec3(1), Color color = {});
// Latitude-longitude sphere; segments around Y, rings from pole to pole.
Mesh SphereMesh(float radius = 0.5f, int segments = 16, int rings = 10, bool flat = true, Color color = {});
Mesh CylinderMesh(float radius = 0.5f, float height = 1, int segments = 16, bool flat = true, Color color = {});
// Base at -height/2, tip at +height/2.
Mesh ConeMesh(float radius = 0.5f, float height = 1, int segments = 16, bool flat = true, Color color = {});
// Sweeps a profile of (radius, height) points, bottom to top, around the Y axis. A point with radius 0
// closes that end. When not flat, corners sharper than `creaseDegrees` stay hard edges.
Mesh LatheMesh(std::span<const glm::vec2> profile, int segments = 16, bool flat = true, Color color = {},
               float creaseDegrees = 50);
// The same sweep as a solid of flat polygons to cut (see solid.h), in the profile's own sizes. Its first
// corner lies at startAngle from +X towards +Z; its faces are not yet turned outwards (OrientOutwards).
struct LatheSolidShape {
  std::vector<glm::vec2> profile;
  int segments = 12;
  float startAngle = 0;
  std::function<FacePaint(int band, int segment)> side;  // band i runs from profile point i to i + 1
  FacePaint bottom, top;  // the end discs, where the profile does not close in a point
  std::vector<std::pair<float, FacePaint>> topRings;  // steps inwards on the top: a radius, the paint inside
};
Solid LatheSolid(const LatheSolidShape& shape);
// An axis-aligned box between two corners.
Solid BoxSolid(glm::vec3 lo, glm::vec3 hi, FacePaint paint);
// Horizontal, facing +Y, in the XZ plane, split into divisions x divisions squares.
Mesh PlaneMesh(glm::vec2 size = glm::vec2(1), int divisions = 1, Color color = {});
// Upright in the XY plane, facing -Z (towards a camera that looks along +Z).
Mesh QuadMesh(glm::vec2 size = glm::vec2(1), Color color = {});

}  // namespace eng
