// Convex solids of flat coloured polygons, for models that break apart: cut them with planes, measure
// them and weld their faces into triangles. The lathe and box that build them are in shapes.h.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math.h"

namespace eng {

// What a face looks like: its colour and the caller's own marks (what it is made of, whether it is a cut).
struct FacePaint {
  Color color;
  uint32_t tags = 0;
};

// A flat convex polygon; its corners turn so that cross(c1 - c0, c2 - c0) points out of the solid.
struct SolidFace {
  std::vector<glm::vec3> corners;
  Color color;
  uint32_t tags = 0;
};
using Solid = std::vector<SolidFace>;

// Newell's normal: out of the face, as long as twice its area.
glm::vec3 FaceNormal(const std::vector<glm::vec3>& corners);
glm::vec3 MeanPoint(const std::vector<glm::vec3>& points);
// Turns every face whose corners run the wrong way, judged from the solid's middle; for builders that
// make loops in whatever turn is handy.
void OrientOutwards(Solid& solid);
void TransformSolid(Solid& solid, const glm::mat4& transform);

struct SolidMass {
  double volume = 0;  // cubic units
  glm::dvec3 centre{0};
};
SolidMass MeasureSolid(const Solid& solid);

// Cuts a convex solid by the plane dot(normal, p) = offset into what lies behind it and what lies in front,
// closing each half with a face of `cut` on the plane. False when the plane misses or only grazes it.
bool SplitSolid(const Solid& solid, glm::vec3 normal, float offset, FacePaint cut, Solid& back, Solid& front);

// The convex polygon round points that lie on one plane, turning about its `normal`; points on an edge
// between two corners are left out.
std::vector<glm::vec3> PlanarHull(std::span<const glm::vec3> points, glm::vec3 normal);

// Faces over shared, welded points: every point of another face that lies along an edge is put back into
// that edge, so each edge of a closed solid has exactly two faces.
struct WeldedFace {
  std::vector<int> corners;  // into WeldedFaces::points
  const SolidFace* face = nullptr;
  glm::vec3 normal{0};       // unit
  bool split = false;        // an edge took points from another face
};
struct WeldedFaces {
  std::vector<glm::vec3> points;
  std::vector<WeldedFace> faces;
};
// Points closer than `tolerance` are one; faces left with fewer than three corners are dropped.
WeldedFaces WeldFaces(std::span<const SolidFace* const> faces, float tolerance);

// Triangles of a convex loop: a fan from the first corner, or from the middle where the loop has points
// along a straight run (a corner's fan would make flat triangles there).
void ConvexTriangles(const std::vector<glm::vec3>& loop, bool split,
                     const std::function<void(glm::vec3, glm::vec3, glm::vec3)>& triangle);

}  // namespace eng
