// Generated meshes for the low-poly look. Sizes are in metres; every closed shape fits a unit cube
// centred on the origin by default. `flat` gives each face its own normal (faceted shading).
#pragma once
#include <span>

#include "engine/render/mesh.h"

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
// Horizontal, facing +Y, in the XZ plane, split into divisions x divisions squares.
Mesh PlaneMesh(glm::vec2 size = glm::vec2(1), int divisions = 1, Color color = {});
// Upright in the XY plane, facing -Z (towards a camera that looks along +Z).
Mesh QuadMesh(glm::vec2 size = glm::vec2(1), Color color = {});

}  // namespace eng
