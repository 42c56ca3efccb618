// Props that spin about one of their own axes, in degrees. Most turn by a rate times the scaled frame
// time; SpinXPerFrame, SpinZPerFrame and SpinBackXPerFrame turn a fixed amount per frame, so they run faster at higher
// frame rates and keep turning while the game is paused. Rotator turns per physics step while `rotate`.
#pragma once
#include "engine/core/reflection.h"

namespace game {

class ObjectRotation : public eng::Behaviour {
  ENG_CLASS_NAMED(ObjectRotation, "ObjectRotaion")
 public:
  static constexpr float kDegreesPerSecond = 50;
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<ObjectRotation>& c);
};

class Rotator : public eng::Behaviour {
  ENG_CLASS(Rotator)
 public:
  float rotationSpeed = 2;  // degrees per physics step about z
  bool rotate = false;
  void OnFixedStep() override;
  static void Reflect(eng::ClassBuilder<Rotator>& c);
};

class SpinY : public eng::Behaviour {
  ENG_CLASS_NAMED(SpinY, "rotation")
 public:
  float speed = 0;  // degrees per second about y
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<SpinY>& c);
};

class SpinXPerFrame : public eng::Behaviour {
  ENG_CLASS_NAMED(SpinXPerFrame, "rotation1")
 public:
  float speed = 0;  // degrees per frame about x
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<SpinXPerFrame>& c);
};

class SpinZPerFrame : public eng::Behaviour {
  ENG_CLASS_NAMED(SpinZPerFrame, "rotation2")
 public:
  float speed = 0;  // degrees per frame about z
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<SpinZPerFrame>& c);
};

class SpinBackXPerFrame : public eng::Behaviour {
  ENG_CLASS_NAMED(SpinBackXPerFrame, "rotation3")
 public:
  float speed = 0;  // degrees per frame about -x
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<SpinBackXPerFrame>& c);
};

class SpinZ : public eng::Behaviour {
  ENG_CLASS_NAMED(SpinZ, "rotation4")
 public:
  float speed = 0;  // degrees per second about z
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<SpinZ>& c);
};

class ImageSpin : public eng::Behaviour {
  ENG_CLASS_NAMED(ImageSpin, "imagerotate")
 public:
  int speed = 0;  // degrees per second about z
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<ImageSpin>& c);
};

class PlanetSpin : public eng::Behaviour {
  ENG_CLASS_NAMED(PlanetSpin, "planetrotate")
 public:
  int speed = 0;  // degrees per second about z
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<PlanetSpin>& c);
};

}  // namespace game
