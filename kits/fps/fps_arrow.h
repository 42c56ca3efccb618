// An arrow from a bow's pool: flies under gravity on its own (it is no rigid body), checks the stretch it
// covers each frame with a ray, and on its first hit sticks in what it hit.
#pragma once
#include <glm/vec3.hpp>

#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/physics/physics.h"

namespace kit {

struct FpsEdits;
class FpsWeapon;

class FpsArrow : public eng::Behaviour {
  ENG_CLASS(FpsArrow)
 public:
  static constexpr const char* kPoolName = "Arrow";  // every pooled arrow's object name

  float damage = 0;
  glm::vec3 velocity{0};  // metres per second
  bool flying = false;
  bool hasHit = false;
  FpsWeapon* owner = nullptr;  // the bow that launched it; null once that is gone
  const FpsEdits* edits = nullptr;  // the game's; a launching bow with a set hands its own over
  float lifetime = 6;  // designer: seconds of game time before it deactivates itself in any case

  // Activates the arrow and sends it off from `origin`.
  void Launch(glm::vec3 origin, glm::vec3 startVelocity, float arrowDamage, FpsWeapon* from);
  void Retire();        // deactivates its own object
  void StartCamEffect();  // the routine `cameffect`: the launch slow motion
  bool camEffectRunning() const { return camEffectRunning_; }

  void OnFrame() override;
  void OnDisable() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kRetire = "Destroyy";
  static constexpr const char* kStartCamEffect = "cameffect";
  static void Reflect(eng::ClassBuilder<FpsArrow>& c);

 private:
  eng::Routine cameffect();
  bool Ignores(const eng::SceneObject& o) const;
  void Stick(const eng::RayHit& hit, glm::vec3 direction);
  void SetCollidersEnabled(bool enabled);

  FpsWeapon* Owner() const { return ownerRef_.get(); }  // null once the weapon is gone

  eng::Ref<FpsWeapon> ownerRef_;
  bool camEffectRunning_ = false;
  float camEffectScale_ = -1;  // the scale the routine last wrote
  float age_ = 0;
};

}  // namespace kit
