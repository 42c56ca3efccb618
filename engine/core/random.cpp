// PCG32: small, fast and the same on every platform.
#include "engine/core/random.h"

#include <glm/geometric.hpp>

namespace eng {
namespace {
uint64_t gState = 0x853c49e6748fea9bULL;
// Must stay odd, or the generator no longer passes through all 2^64 states.
constexpr uint64_t kIncrement = 0xda3e39cb94b95bdbULL;

uint32_t Next() {
  uint64_t old = gState;
  gState = old * 6364136223846793005ULL + kIncrement;
  uint32_t xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // The mask turns the left shift into 0 when rot is 0; a shift by 32 would be undefined.
  return (xorShifted >> rot) | (xorShifted << ((-rot) & 31));
}

// Uniform in [0, 1).
double Unit() { return Next() * (1.0 / 4294967296.0); }
}  // namespace

void Random::Seed(uint64_t seed) {
  gState = 0;
  Next();
  gState += seed;
  Next();
}

int Random::Range(int minInt, int maxIntExclusive) {
  // An empty range draws no number, so it does not move the shared sequence on.
  if (maxIntExclusive <= minInt) return minInt;
  // Taken in 64 bits, since the full int range does not fit an int. Range(1, 4) has span 3, and a
  // draw of 0.5 gives 1 + 1 = 2.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxIntExclusive) - minInt);
  return static_cast<int>(minInt + static_cast<int64_t>(Unit() * static_cast<double>(span)));
}

float Random::Range(float minFloat, float maxFloat) {
  // Dividing by 2^32 - 1 rather than 2^32 lets the largest draw reach maxFloat.
  return static_cast<float>(minFloat + (static_cast<double>(maxFloat) - minFloat) * (Next() * (1.0 / 4294967295.0)));
}

float Random::Value() { return Range(0.0f, 1.0f); }

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    glm::vec3 p(Unit() * 2 - 1, Unit() * 2 - 1, Unit() * 2 - 1);
    // Rejecting the cube's corners keeps the spread even, but the number of draws per call varies.
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::OnUnitSphere() {
  for (;;) {
    glm::vec3 p = InsideUnitSphere();
    float len2 = glm::dot(p, p);
    if (len2 > 1e-6f) return p / std::sqrt(len2);
  }
}

}  // namespace eng
