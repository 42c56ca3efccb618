// Light and scene-look components: their tables and live lists.
#include "engine/render/lighting.h"

#include "engine/core/world.h"

namespace eng {

namespace {
// Holds the enabled lights of all worlds together, which is why the lookups below filter by world.
LiveList<Light> gLights;
LiveList<SceneLook> gLooks;
}  // namespace

// The strings stand apart from the members, so renaming a member does not change its registered
// name.
void Light::Reflect(ClassBuilder<Light>& c) {
  c.Field("kind", &Light::kind);
  c.Field("color", &Light::color);
  c.Field("intensity", &Light::intensity);
  c.Field("range", &Light::range);
  c.Field("shadows", &Light::shadows);
  c.Field("shadowDarkness", &Light::shadowDarkness);
}

void Light::OnEnable() { gLights.Add(this, liveSlot_); }
void Light::OnDisable() { gLights.Remove(liveSlot_); }
// Covers a light destroyed while enabled, which would leave a dead pointer in the list. After
// OnDisable it is a second Remove of the same slot, which Remove has to accept.
Light::~Light() { gLights.Remove(liveSlot_); }

// Returns a snapshot of pointers it does not own; a light destroyed later leaves its pointer
// dangling.
std::vector<Light*> Light::AllLive(const World& world) {
  std::vector<Light*> all;
  for (Light* l : gLights.items())
    if (&l->world() == &world) all.push_back(l);
  return all;
}

// The strongest directional light, or null when the world has none. The strict comparison keeps
// the first of equals: intensities 1, 3, 3 give the second light.
Light* Light::Sun(const World& world) {
  Light* best = nullptr;
  for (Light* l : gLights.items())
    if (&l->world() == &world && l->kind == LightKind::Directional && (!best || l->intensity > best->intensity))
      best = l;
  return best;
}

void SceneLook::Reflect(ClassBuilder<SceneLook>& c) {
  c.Field("horizonColor", &SceneLook::horizonColor);
  c.Field("zenithColor", &SceneLook::zenithColor);
  c.Field("groundColor", &SceneLook::groundColor);
  c.Field("sunDisc", &SceneLook::sunDisc);
  c.Field("sunSize", &SceneLook::sunSize);
  c.Field("stars", &SceneLook::stars);
  c.Field("starDensity", &SceneLook::starDensity);
  c.Field("fog", &SceneLook::fog);
  c.Field("fogFromHorizon", &SceneLook::fogFromHorizon);
  c.Field("fogColor", &SceneLook::fogColor);
  c.Field("fogDensity", &SceneLook::fogDensity);
  c.Field("fogStart", &SceneLook::fogStart);
  c.Field("fogEnd", &SceneLook::fogEnd);
  c.Field("ambientColor", &SceneLook::ambientColor);
  c.Field("ambientGroundColor", &SceneLook::ambientGroundColor);
}

void SceneLook::OnEnable() { gLooks.Add(this, liveSlot_); }
void SceneLook::OnDisable() { gLooks.Remove(liveSlot_); }
SceneLook::~SceneLook() { gLooks.Remove(liveSlot_); }

// With several looks in one world the first in the list wins; null when there is none.
const SceneLook* SceneLook::Find(const World& world) {
  for (SceneLook* l : gLooks.items())
    if (&l->world() == &world) return l;
  return nullptr;
}

const SceneLook& SceneLook::Defaults() {
  // Built on the first call and not enabled here, so it does not join gLooks and Find does not
  // return it.
  static const SceneLook defaults;
  return defaults;
}

}  // namespace eng
