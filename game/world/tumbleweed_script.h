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

  void AddForce();  // one gust, then the next one is scheduled
  float nextGustIn() const { return interval_; }  // seconds, as the last gust drew it

  void OnCreate() override;
  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kAddForce = "AddForce";
  static void Reflect(eng::ClassBuilder<TumbleweedScript>& c);

 private:
  eng::Ref<eng::Body> body_;  // this object's, found at creation
  float interval_ = 0;
};

}  // namespace game
