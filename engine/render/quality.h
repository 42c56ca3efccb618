// The six quality levels, from "Lowest" to "Best": what each one spends on resolution, edges, shadows
// and distance.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct QualityLevel {
  const char* name;
  float resolutionScale;  // of the 3D scene; the interface is always drawn at full resolution
  int msaaSamples;        // 0 = no multisampling
  bool shadows;
  int shadowMapSize;      // texels per side
  bool softShadows;       // filtered edges
  float shadowDistance;   // metres from the camera that shadows reach
  float drawDistance;     // metres; objects farther than this are not drawn
  bool vertexLighting;    // light at the corners, not per pixel: cheap where pixels are costly
  bool edgeSmoothing;     // a full-screen pass that softens stair-stepped edges where multisampling is off
};

std::span<const QualityLevel> QualityLevels();
std::vector<std::string> QualityNames();
int QualityIndex(std::string_view name);  // -1 when no level has that name
inline constexpr int kDefaultQuality = 3;  // "High"

}  // namespace eng
