// Seeded random numbers shared by the whole game, so a run with the same --seed repeats exactly.
#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

namespace eng {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Integer in [minInt, maxIntExclusive); minInt when the range is empty.
  static int Range(int minInt, int maxIntExclusive);
  // Float in [minFloat, maxFloat].
  static float Range(float minFloat, float maxFloat);
  static float Value();  // [0, 1]
  static glm::vec3 OnUnitSphere();
  static glm::vec3 InsideUnitSphere();
};

}  // namespace eng
