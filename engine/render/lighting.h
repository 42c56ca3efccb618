// Lights and the scene's look: sky colours, sun disc, stars, fog and ambient light.
#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/render/live_list.h"

namespace eng {

enum class LightKind { Directional, Point };

// A directional light shines along its object's forward axis; a point light fades to nothing at `range`.
class Light final : public Behaviour {
  ENG_CLASS(Light)
  LightKind kind = LightKind::Directional;
  Color color{1.0f, 0.95f, 0.85f, 1};
  float intensity = 1;
  float range = 10;             // metres, point lights
  bool shadows = true;          // directional lights, when the quality level has shadows
  float shadowDarkness = 0.6f;  // 0 = no darkening, 1 = black

  // The world's live lights, in enabling order.
  static std::vector<Light*> AllLive(const World& world);
  // The directional light that lights the scene and casts shadows: the brightest one, or null.
  static Light* Sun(const World& world);

  void OnEnable() override;
  void OnDisable() override;
  ~Light() override;
  static void Reflect(ClassBuilder<Light>& c);

 private:
  friend class LiveList<Light>;
  uint32_t liveSlot_ = LiveList<Light>::kAbsent;
};

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

// One per scene (the first live one counts); without it the defaults below apply.
class SceneLook final : public Behaviour {
  ENG_CLASS(SceneLook)
  Color horizonColor{0.86f, 0.92f, 0.98f, 1};
  Color zenithColor{0.33f, 0.58f, 0.92f, 1};
  Color groundColor{0.52f, 0.56f, 0.5f, 1};  // below the horizon
  bool sunDisc = true;
  float sunSize = 2.5f;  // degrees across
  bool stars = false;
  float starDensity = 0.3f;  // 0..1
  FogMode fog = FogMode::ExponentialSquared;
  bool fogFromHorizon = true;  // fog takes the horizon colour instead of fogColor
  Color fogColor{0.86f, 0.92f, 0.98f, 1};
  float fogDensity = 0.012f;  // per metre, exponential modes
  float fogStart = 30;        // metres, linear mode
  float fogEnd = 300;
  Color ambientColor{0.58f, 0.64f, 0.76f, 1};        // from above
  Color ambientGroundColor{0.42f, 0.39f, 0.35f, 1};  // from below

  static const SceneLook* Find(const World& world);
  static const SceneLook& Defaults();
  Color EffectiveFogColor() const { return fogFromHorizon ? horizonColor : fogColor; }

  void OnEnable() override;
  void OnDisable() override;
  ~SceneLook() override;
  static void Reflect(ClassBuilder<SceneLook>& c);

 private:
  friend class LiveList<SceneLook>;
  uint32_t liveSlot_ = LiveList<SceneLook>::kAbsent;
};

}  // namespace eng

ENG_ENUM(eng::LightKind, {"Directional", eng::LightKind::Directional}, {"Point", eng::LightKind::Point})
ENG_ENUM(eng::FogMode, {"Off", eng::FogMode::Off}, {"Linear", eng::FogMode::Linear},
         {"Exponential", eng::FogMode::Exponential}, {"ExponentialSquared", eng::FogMode::ExponentialSquared})
