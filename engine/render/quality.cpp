// The quality table.
#include "engine/render/quality.h"

namespace eng {

namespace {
// Row order matters: QualityIndex returns a row's position and kDefaultQuality picks row 3, so a
// row inserted above "High" would shift both.
constexpr QualityLevel kLevels[] = {
    {"Lowest", 0.5f, 0, false, 512, false, 0, 120, true, false},
    {"Low", 0.75f, 0, false, 512, false, 0, 200, true, false},
    {"Medium", 1.0f, 0, true, 1024, false, 30, 300, false, false},
    {"High", 1.0f, 2, true, 1024, true, 40, 500, false, true},
    {"Higher", 1.0f, 4, true, 2048, true, 60, 800, false, true},
    {"Best", 1.0f, 4, true, 4096, true, 80, 1500, false, true},
};
}  // namespace

std::span<const QualityLevel> QualityLevels() { return kLevels; }

std::vector<std::string> QualityNames() {
  std::vector<std::string> names;
  for (auto& l : kLevels) names.emplace_back(l.name);
  return names;
}

// The match is exact, case included: "High" gives 3, while "high" gives -1, which must not be used
// as an index.
int QualityIndex(std::string_view name) {
  for (size_t i = 0; i < std::size(kLevels); ++i)
    if (name == kLevels[i].name) return static_cast<int>(i);
  return -1;
}

}  // namespace eng
