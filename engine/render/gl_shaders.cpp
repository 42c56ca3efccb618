// GLSL sources and program building.
#include "engine/render/gl_shaders.h"

#include <fmt/format.h>

namespace eng {

namespace {

// BuildPrograms puts a prelude at the very start of each shader, because #version must come before
// any other code. ES gives fragment shaders no default float precision and sampler2DShadow none at
// all, so a shader using them without these lines would not compile.
constexpr const char* kEsPrelude =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DShadow;\n";
constexpr const char* kDesktopPrelude = "#version 330 core\n";

// std140 fixes the byte layout, so the buffer filled on the CPU must match it member for member.
// Using only mat4 and vec4 avoids padding: 128 bytes of matrices, 13 vectors (208) and two arrays
// of 8 (256) make 592. Spare fourth components carry scalars: uFogColor.a is the fog mode,
// uSunDir.w switches shadows on, uSunColor.a is their strength and uPointPos[i].w is a light's
// range.
constexpr const char* kFrameBlock = R"(
layout(std140) uniform Frame {
  mat4 uViewProj;
  mat4 uShadowMatrix;
  vec4 uCameraPos;
  vec4 uSunDir;
  vec4 uSunColor;
  vec4 uAmbientSky;
  vec4 uAmbientGround;
  vec4 uFogColor;
  vec4 uFogParams;
  vec4 uHorizon;
  vec4 uZenith;
  vec4 uGround;
  vec4 uSkyParams;
  vec4 uShadowParams;
  vec4 uPointCount;
  vec4 uPointPos[8];
  vec4 uPointColor[8];
};
)";

// In ApplyFog, f is the share of surface colour kept. Linear fog from 10 to 50 at distance 20
// keeps (50 - 20) / 40 = 0.75. In SkyColor, uSkyParams.w switches stars on and y scales how many
// cells hold one, about 2% at 1; z switches the sun on, and x is the cosine where its disc starts.
// The disc reaches full strength a quarter of the way from x to 1. Both functions read the Frame
// block, which must precede them.
constexpr const char* kCommonFragment = R"(
vec3 ApplyFog(vec3 c, vec3 world) {
  int mode = int(uFogColor.a + 0.5);
  if (mode == 0) return c;
  float d = distance(world, uCameraPos.xyz);
  float f;
  if (mode == 1) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 0.001), 0.0, 1.0);
  else if (mode == 2) f = exp(-uFogParams.x * d);
  else f = exp(-(uFogParams.x * d) * (uFogParams.x * d));
  return mix(uFogColor.rgb, c, f);
}

vec3 SkyColor(vec3 dir) {
  float y = dir.y;
  vec3 c = y >= 0.0 ? mix(uHorizon.rgb, uZenith.rgb, pow(clamp(y, 0.0, 1.0), 0.5))
                    : mix(uHorizon.rgb, uGround.rgb, smoothstep(0.0, 0.2, -y));
  if (uSkyParams.w > 0.5 && y > 0.0) {
    vec3 cell = floor(dir * 240.0);
    float h = fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
    // Stars show against a dark sky and fade out as it brightens.
    float dark = clamp(1.0 - dot(c, vec3(0.3, 0.59, 0.11)) * 1.6, 0.0, 1.0);
    float star = step(1.0 - 0.02 * uSkyParams.y, h) * smoothstep(0.0, 0.25, y) * dark;
    c = mix(c, vec3(1.0), star * 0.8);
  }
  if (uSkyParams.z > 0.5) {
    float d = dot(dir, uSunDir.xyz);
    vec3 tint = uSunColor.rgb / max(max(uSunColor.r, uSunColor.g), max(uSunColor.b, 0.001));
    float disc = smoothstep(uSkyParams.x, mix(uSkyParams.x, 1.0, 0.25), d);
    c += tint * pow(max(d, 0.0), 48.0) * 0.25;
    c = mix(c, mix(tint, vec3(1.0), 0.6), disc);
  }
  return c;
}
)";

// The cofactor matrix for scale (2, 1, 1) is diag(1, 2, 2), so a normal along (1, 1, 0) becomes
// (1, 2, 0), tilting away from the stretched axis as the surface does. A scale that flattens the
// mesh can give a zero normal; it is replaced by straight up to avoid dividing by zero. The shadow
// position is moved along the normal by uShadowParams.y, which keeps a surface from shadowing
// itself.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
uniform vec4 uTexST;
// The depth pass computes the same positions in another program: both must give the same depths.
invariant gl_Position;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
#ifdef VERTEX_LIT
out vec3 vLight;
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  mat3 m = mat3(model);
  // The cofactor matrix keeps normals square to scaled faces; the sign undoes a mirroring scale.
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vec3 n = cof * aNormal * sign(dot(m[0], cross(m[1], m[2])));
  float len = length(n);
  n = len > 0.0 ? n / len : vec3(0.0, 1.0, 0.0);
  vNormal = n;
  vWorld = world.xyz;
  vUv = aUv * uTexST.xy + uTexST.zw;
  vColor = aColor * aTint;
  vShadow = uShadowMatrix * vec4(world.xyz + n * uShadowParams.y, 1.0);
#ifdef VERTEX_LIT
  // The cheap levels light sun and sky at the corners and let the rasteriser blend between them: no
  // shadows, no flip for back faces (lit meshes are culled). Point lights stay per pixel: a fire's glow
  // on a large ground triangle would vanish between corners.
  vec3 light = mix(uAmbientGround.rgb, uAmbientSky.rgb, n.y * 0.5 + 0.5);
  light += uSunColor.rgb * max(dot(n, uSunDir.xyz), 0.0);
  vLight = light;
#endif
  gl_Position = uViewProj * world;
}
)";

// The defines select the variant: SKY, LIT, VERTEX_LIT, or none for unlit. Sunlit maps clip space
// to 0..1 and treats points outside the shadow map as lit. A point light fades with the square of
// its remaining range: at distance 5 with range 10 it gives 0.5 * 0.5 = 0.25. The loop trusts
// uPointCount.x, which must not exceed the 8 array slots. Fog goes on after lighting, and alpha is
// forced to 1 unless uBlend is set.
constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
#ifdef VERTEX_LIT
in vec3 vLight;
#endif
uniform vec4 uColor;
uniform float uBlend;
uniform float uTextured;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 oColor;

float Sunlit(vec4 s) {
  vec3 p = s.xyz / s.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#ifdef SOFT_SHADOWS
  // Four filtered taps half a texel apart blend a 3x3 texel footprint.
  float o = uShadowParams.x * 0.5;
  return 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-o, -o), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o, -o), p.z)) +
                 texture(uShadowMap, vec3(p.xy + vec2(-o, o), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o, o), p.z)));
#else
  // A program of its own: a CPU rasteriser runs both sides of a branch, so the soft taps would cost even here.
  return texture(uShadowMap, p);
#endif
}

void main() {
#ifdef SKY
  oColor = vec4(SkyColor(normalize(vWorld - uCameraPos.xyz)), 1.0);
  return;
#else
  vec4 albedo = vColor * uColor;
  if (uTextured > 0.5) albedo *= texture(uMainTex, vUv);
#if defined(LIT) || defined(VERTEX_LIT)
#ifdef VERTEX_LIT
  vec3 light = vLight;
  int points = int(uPointCount.x + 0.5);
  vec3 n = points > 0 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 light = mix(uAmbientGround.rgb, uAmbientSky.rgb, n.y * 0.5 + 0.5);
  float ndl = max(dot(n, uSunDir.xyz), 0.0);
  if (ndl > 0.0) {
    float lit = uSunDir.w > 0.5 ? mix(1.0, Sunlit(vShadow), uSunColor.a) : 1.0;
    light += uSunColor.rgb * ndl * lit;
  }
  int points = int(uPointCount.x + 0.5);
#endif
  for (int i = 0; i < points; ++i) {
    vec3 toLight = uPointPos[i].xyz - vWorld;
    float d = length(toLight);
    float fade = clamp(1.0 - d / max(uPointPos[i].w, 0.001), 0.0, 1.0);
    light += uPointColor[i].rgb * fade * fade * max(dot(n, toLight / max(d, 0.0001)), 0.0);
  }
  vec3 c = albedo.rgb * light;
#else
  vec3 c = albedo.rgb;
#endif
  oColor = vec4(ApplyFog(c, vWorld), uBlend > 0.5 ? albedo.a : 1.0);
#endif
}
)";

// Sprite corners arrive already in world space, so there is no model matrix; vWorld is passed on
// only for the fog distance.
constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorld = aPosition;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Fog changes the colour but not the alpha, so a sprite's transparent parts stay transparent at
// any distance.
constexpr const char* kSpriteFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
layout(location = 0) out vec4 oColor;
void main() {
  vec4 c = texture(uMainTex, vUv) * vColor;
  oColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
)";

// Needs no vertex buffer, just a draw of three vertices. uMatrix must take clip space back to
// world space: the ray is the far point minus the near point of each corner. Depth comes out as 1,
// so against a buffer cleared to 1 the triangle passes only a depth test that accepts equality.
constexpr const char* kSkyVertex = R"(
uniform mat4 uMatrix;
out vec3 vDir;
void main() {
  // One triangle over the whole viewport: (-1, -1), (3, -1), (-1, 3).
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = uMatrix * vec4(p, 1.0, 1.0);
  vec4 near = uMatrix * vec4(p, -1.0, 1.0);
  vDir = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Interpolation between corners doesn't keep the ray at unit length, and SkyColor's height and sun
// tests need a unit direction, so it is normalised per pixel.
constexpr const char* kSkyFragment = R"(
in vec3 vDir;
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(SkyColor(normalize(vDir)), 1.0); }
)";

// The brackets apply the model matrix first, as kMeshVertex does. Multiplying the matrices
// together first could round differently and break the equal depths that `invariant` is there to
// keep.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uMatrix;
invariant gl_Position;
void main() { gl_Position = uMatrix * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0)); }
)";

// Depth is written without any shader output, so the body stays empty.
constexpr const char* kShadowFragment = R"(
void main() {}
)";

// Positions are in uScreen's units from the top left with y downwards. On an 800x600 screen (400,
// 150) maps to (0, 0.5).
constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// With a white texture this gives the plain vertex colour, so filled shapes and textured ones
// share the program.
constexpr const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uMainTex, vUv) * vColor; }
)";

// The same three-vertex triangle as the sky's. Its uv runs 0..1 across the viewport; the parts
// reaching 2 are clipped away.
constexpr const char* kEdgeVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Edge smoothing from the picture alone: where the brightness steps, blend along the edge's direction.
// Five taps where the picture is flat, nine on edges; far cheaper than multisampling on a CPU rasteriser.
constexpr const char* kEdgeFragment = R"(
in vec2 vUv;
uniform sampler2D uMainTex;
uniform vec2 uScreen;
layout(location = 0) out vec4 oColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// Whole texels read without filtering: a CPU rasteriser's bilinear taps cost four reads each.
vec3 TexelAt(ivec2 p, ivec2 last) { return texelFetch(uMainTex, clamp(p, ivec2(0), last), 0).rgb; }
void main() {
  ivec2 last = textureSize(uMainTex, 0) - 1;
  ivec2 at = ivec2(vUv * vec2(last + 1));
  vec3 m = TexelAt(at, last);
  float lNW = Luma(TexelAt(at + ivec2(-1, -1), last));
  float lNE = Luma(TexelAt(at + ivec2(1, -1), last));
  float lSW = Luma(TexelAt(at + ivec2(-1, 1), last));
  float lSE = Luma(TexelAt(at + ivec2(1, 1), last));
  float lM = Luma(m);
  float lo = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float hi = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (hi - lo < max(0.0312, hi * 0.125)) {
    oColor = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * uScreen;
  vec3 a = 0.5 * (texture(uMainTex, vUv - dir / 6.0).rgb + texture(uMainTex, vUv + dir / 6.0).rgb);
  vec3 b = a * 0.5 + 0.25 * (texture(uMainTex, vUv - dir * 0.5).rgb + texture(uMainTex, vUv + dir * 0.5).rgb);
  float lb = Luma(b);
  oColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

struct Source {
  // Used only in error messages.
  const char* name;
  // Each define ends in its own newline, since the strings are joined with nothing between them.
  const char* defines;
  // Also brings in kCommonFragment, so a fragment shader that calls ApplyFog or SkyColor needs
  // this true.
  bool frameBlock;
  const char* vertex;
  const char* fragment;
};

// BuildPrograms indexes this by GlProgramKind, so the rows must follow the enum's order. A new
// kind without a row would leave null pointers, which can't be joined into the source strings. The
// first five rows compile the same mesh sources under different defines.
const Source kSources[int(GlProgramKind::kCount)] = {
    {"lit", "#define LIT\n", true, kMeshVertex, kMeshFragment},
    {"lit with soft shadows", "#define LIT\n#define SOFT_SHADOWS\n", true, kMeshVertex, kMeshFragment},
    {"vertex lit", "#define VERTEX_LIT\n", true, kMeshVertex, kMeshFragment},
    {"unlit", "", true, kMeshVertex, kMeshFragment},
    {"sky mesh", "#define SKY\n", true, kMeshVertex, kMeshFragment},
    {"sprite", "", true, kSpriteVertex, kSpriteFragment},
    {"sky", "", true, kSkyVertex, kSkyFragment},
    {"shadow", "", false, kShadowVertex, kShadowFragment},
    {"overlay", "", false, kOverlayVertex, kOverlayFragment},
    {"edge smoothing", "", false, kEdgeVertex, kEdgeFragment},
};

// On success the caller owns the shader and must delete it; on failure it is deleted here and the
// driver's log goes into the error.
Result<GLuint> Compile(GLenum stage, const std::string& text, const char* name) {
  GLuint s = glCreateShader(stage);
  const char* p = text.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  // Zeroed so that the text is terminated even if the driver writes nothing; a longer log is cut
  // to fit.
  char log[2048] = {};
  glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
  glDeleteShader(s);
  return Error{fmt::format("the {} {} shader does not compile: {}", name, stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log)};
}

}  // namespace

// Stops at the first failure. Programs already built stay in the array, so the caller still has to
// pass it to DeletePrograms.
Result<void> BuildPrograms(bool es, GlProgram (&programs)[int(GlProgramKind::kCount)]) {
  for (int i = 0; i < int(GlProgramKind::kCount); ++i) {
    const Source& src = kSources[i];
    // The defines come ahead of the stage sources, whose #ifdef tests depend on them. Both stages
    // share this head, so their varyings are switched on and off together.
    std::string head = std::string(es ? kEsPrelude : kDesktopPrelude) + src.defines + (src.frameBlock ? kFrameBlock : "");
    auto vs = Compile(GL_VERTEX_SHADER, head + src.vertex, src.name);
    if (!vs) return Error{vs.error()};
    std::string fsText = head + (src.frameBlock ? kCommonFragment : "") + src.fragment;
    auto fs = Compile(GL_FRAGMENT_SHADER, fsText, src.name);
    if (!fs) {
      // The vertex shader has compiled by now and nothing else owns it.
      glDeleteShader(*vs);
      return Error{fs.error()};
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, *vs);
    glAttachShader(p, *fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it along with the program, so no handles
    // need keeping.
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
      glDeleteProgram(p);
      return Error{fmt::format("the {} program does not link: {}", src.name, log)};
    }
    GlProgram& g = programs[i];
    // Stored only after a successful link, so the array never holds a program that was deleted
    // above.
    g.id = p;
    // A uniform the program lacks gives -1, which glUniform calls ignore, so one struct fits all
    // programs.
    g.color = glGetUniformLocation(p, "uColor");
    g.texST = glGetUniformLocation(p, "uTexST");
    g.blend = glGetUniformLocation(p, "uBlend");
    g.textured = glGetUniformLocation(p, "uTextured");
    g.matrix = glGetUniformLocation(p, "uMatrix");
    // The overlay divides by uScreen, so it wants the size in pixels, while edge smoothing
    // multiplies pixel offsets by it and so wants the size of one pixel in uv, such as 1/800.
    g.screen = glGetUniformLocation(p, "uScreen");
    // glUniform1i acts on the program in use. Sampler units are stored in the program, so setting
    // them once here is enough.
    glUseProgram(p);
    if (GLint t = glGetUniformLocation(p, "uMainTex"); t >= 0) glUniform1i(t, kMainTextureUnit);
    // Both samplers would otherwise default to unit 0, and GL rejects draws where samplers of
    // different types share a unit.
    if (GLint t = glGetUniformLocation(p, "uShadowMap"); t >= 0) glUniform1i(t, kShadowTextureUnit);
    // Neither GLSL version used here can give a block binding in the source, so it is set through
    // the API. Programs built without the Frame block skip this.
    if (GLuint block = glGetUniformBlockIndex(p, "Frame"); block != GL_INVALID_INDEX)
      glUniformBlockBinding(p, block, kFrameBlockBinding);
  }
  glUseProgram(0);
  return {};
}

void DeletePrograms(GlProgram (&programs)[int(GlProgramKind::kCount)]) {
  for (auto& p : programs) {
    if (p.id) glDeleteProgram(p.id);
    // Resetting the entry clears its id, so a second call does nothing.
    p = {};
  }
}

}  // namespace eng
