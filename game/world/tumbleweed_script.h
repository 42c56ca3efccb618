// A tumbleweed: a body that takes a random size once, then rolls in random gusts at random intervals.
#pragma once
#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "engine/core/reflection.h"

namespace eng {
class Body;
}

namespace game {

class TumbleweedScript : public eng::Behaviour {
  ENG_CLASS(TumbleweedScript)
 public:
  // The smallest scale a draw may give: a large SizeRandomize would otherwise shrink it to nothing or less.
  static constexpr float kMinScale = 0.01f;

  float SizeRandomize = 0.5f;       // the scale lies in [x (1 - 0.3 r), x (1 + r)] of the object's own
  float WindDirection = 180;        // drawn in [d (1 - DirectionRandomize), d], taken as radians
  float DirectionRandomize = 1;
  float WindForce = 30;             // metres per second squared for one physics step; 0 keeps it still
  float ForceRandomize = 0.5f;
  float ForceInterval = 2;          // seconds of game time between gusts, at most
  float IntervalRandomize = 0.5f;

  float _scale = 1;
  float _windDirection = 0;
  glm::vec3 direction{0};
  eng::Ref<eng::Body> PhysicalObj;
  float _windForce = 0;
  float _interval = 0;

  void OnCreate() override;
  void AddForce();  // one gust, then the next one is scheduled
  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kAddForce = "AddForce";
  static void Reflect(eng::ClassBuilder<TumbleweedScript>& c);
};

}  // namespace game
