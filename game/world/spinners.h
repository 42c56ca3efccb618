// Props that spin about one of their own axes, in degrees. Most turn by a rate times the scaled frame
// time; rotation1, rotation2 and rotation3 turn a fixed amount per frame, so they run faster at higher
// frame rates and keep turning while the game is paused. Rotator turns per physics step while `rotate`.
#pragma once
#include "engine/core/reflection.h"

namespace game {

class ObjectRotaion : public eng::Behaviour {
  ENG_CLASS(ObjectRotaion)
 public:
  static constexpr float kDegreesPerSecond = 50;
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<ObjectRotaion>& c);
};

class Rotator : public eng::Behaviour {
  ENG_CLASS(Rotator)
 public:
  float rotationSpeed = 2;  // degrees per physics step about z
  bool rotate = false;
  void OnFixedStep() override;
  static void Reflect(eng::ClassBuilder<Rotator>& c);
};

class rotation : public eng::Behaviour {
  ENG_CLASS(rotation)
 public:
  float speed = 0;  // degrees per second about y
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<rotation>& c);
};

class rotation1 : public eng::Behaviour {
  ENG_CLASS(rotation1)
 public:
  float speed = 0;  // degrees per frame about x
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<rotation1>& c);
};

class rotation2 : public eng::Behaviour {
  ENG_CLASS(rotation2)
 public:
  float speed = 0;  // degrees per frame about z
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<rotation2>& c);
};

class rotation3 : public eng::Behaviour {
  ENG_CLASS(rotation3)
 public:
  float speed = 0;  // degrees per frame about -x
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<rotation3>& c);
};

class rotation4 : public eng::Behaviour {
  ENG_CLASS(rotation4)
 public:
  float speed = 0;  // degrees per second about z
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<rotation4>& c);
};

class imagerotate : public eng::Behaviour {
  ENG_CLASS(imagerotate)
 public:
  int speed = 0;  // degrees per second about z
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<imagerotate>& c);
};

class planetrotate : public eng::Behaviour {
  ENG_CLASS(planetrotate)
 public:
  int speed = 0;  // degrees per second about z
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<planetrotate>& c);
};

}  // namespace game
