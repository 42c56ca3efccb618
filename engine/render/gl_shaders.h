// The GLSL programs, written once in GLSL ES 3.00 and given a desktop "#version 330 core" prelude when
// the context is desktop OpenGL. Only the GL renderer includes this.
#pragma once
#include <epoxy/gl.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/core/result.h"

namespace eng {

enum class GlProgramKind { MeshLit, MeshLitSoftShadows, MeshVertexLit, MeshUnlit, MeshSky, Sprite, Sky, Shadow, Overlay, EdgeSmoothing, kCount };

struct GlProgram {
  GLuint id = 0;
  GLint color = -1;   // material colour
  GLint texST = -1;   // uv tiling (xy) and offset (zw)
  GLint blend = -1;   // 1: write the texture's alpha for blending; 0: opaque
  GLint textured = -1;  // 0: the material has no texture, skip sampling
  GLint matrix = -1;  // light view-projection (shadow), inverse view-projection (sky)
  GLint screen = -1;  // output size in pixels (overlay); one source texel in uv (edge smoothing)
};

// Vertex attribute slots shared by the programs and the vertex layouts.
enum GlAttribute : GLuint {
  kAttribPosition = 0,
  kAttribNormal = 1,
  kAttribUv = 2,
  kAttribColor = 3,
  kAttribModel = 4,  // four columns: 4..7
  kAttribTint = 8,
};

inline constexpr int kMaxPointLights = 8;
inline constexpr GLuint kFrameBlockBinding = 0;
inline constexpr GLint kMainTextureUnit = 0;
inline constexpr GLint kShadowTextureUnit = 1;

// The per-camera uniform block, laid out as std140.
struct FrameBlock {
  glm::mat4 viewProjection;
  glm::mat4 shadowMatrix;
  glm::vec4 cameraPosition;
  glm::vec4 sunDirection;  // towards the sun; w = 1 when it casts shadows
  glm::vec4 sunColor;      // rgb times intensity; a = shadow strength
  glm::vec4 ambientSky;
  glm::vec4 ambientGround;
  glm::vec4 fogColor;   // a = mode: 0 off, 1 linear, 2 exponential, 3 exponential squared
  glm::vec4 fogParams;  // density per metre, start and end in metres
  glm::vec4 horizon;
  glm::vec4 zenith;
  glm::vec4 ground;
  glm::vec4 skyParams;     // cosine of the sun disc's radius, star density, disc on, stars on
  glm::vec4 shadowParams;  // 1 / map size, normal offset in metres, soft on
  glm::vec4 pointCount;
  glm::vec4 pointPosition[kMaxPointLights];  // xyz, w = range
  glm::vec4 pointColor[kMaxPointLights];     // rgb times intensity
};

// Compiles and links every program; the error names the program and carries the driver's log.
Result<void> BuildPrograms(bool es, GlProgram (&programs)[int(GlProgramKind::kCount)]);
void DeletePrograms(GlProgram (&programs)[int(GlProgramKind::kCount)]);

}  // namespace eng
