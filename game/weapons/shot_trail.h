// "Why I missed": the flight of the last shot or arrow, recorded as it happens (the gun's ray, the arrow's
// position each frame), and after a miss drawn as a fading trail with how near it came to a target. The
// pause and failure panels replay it in slow motion from the record; nothing is simulated again.
#pragma once
#include <cmath>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/reflection.h"
#include "engine/ui/widgets.h"

namespace kit {
class FpsArrow;
}

namespace game {

struct ShotFlight {
  bool arrow = false;
  std::vector<glm::vec3> points;  // gun: the muzzle and where its ray ended; arrow: where it was each frame
  std::vector<float> times;       // game seconds since the shot, one per point
  bool hitTarget = false;
  bool done = false;              // the ray is cast, or the arrow has stuck or gone
  float closest = INFINITY;       // metres from the path to the nearest standing target's middle
  glm::vec3 passedAt{0};          // where on the path that was, and the target's middle then
  glm::vec3 nearestTarget{0};
};

// The nearest point of the segment a-b to `p`, and metres from `p` to it.
glm::vec3 NearestOnSegment(glm::vec3 a, glm::vec3 b, glm::vec3 p);
float SegmentDistance(glm::vec3 a, glm::vec3 b, glm::vec3 p);
// The middles of the targets still standing: what a shot is measured against.
std::vector<glm::vec3> StandingTargets(const eng::World& world);
// A hit object that counts as a target (a breakable one, or a character).
bool IsTarget(const eng::SceneObject& o);

class ShotTrail : public eng::Behaviour {
  ENG_CLASS(ShotTrail)
 public:
  static constexpr float kFadeSeconds = 3;     // real seconds a missed shot's trail stays
  static constexpr float kReplaySlowdown = 4;  // a replay runs this many times slower than the flight
  static constexpr float kMinReplaySeconds = 1.5f;
  static constexpr size_t kMaxPoints = 2000;  // an arrow's frames kept; a flight longer than that stops there

  eng::Ref<eng::Label> distanceText;  // "Missed by 0.4 m"; hidden while nothing is shown
  std::vector<eng::Ref<eng::SceneObject>> replayButtons;  // shown only once a shot is recorded

  // --- Fed by the weapon hooks ---
  void GunShot(glm::vec3 origin, glm::vec3 end, bool hitTarget);
  void ArrowLaunched(kit::FpsArrow& arrow);
  void ArrowHitTarget(const kit::FpsArrow& arrow);

  // Plays the recorded flight again, slowly, in real time (the panels stop the clock).
  void ReplayShot();

  const ShotFlight& flight() const { return flight_; }
  bool trailShown() const { return fadeLeft_ > 0 || replaying(); }
  bool replaying() const { return replayAt_ >= 0; }
  float replaySeconds() const;  // how long a replay of the recorded flight takes
  // The point the replay has reached, as a share of the flight's points drawn; 1 when not replaying.
  float replayShare() const;

  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;
  void OnFrameEnd() override;
  void OnImmediateGui() override;

  static constexpr const char* kReplayShotMethod = "ReplayShot";
  static void Reflect(eng::ClassBuilder<ShotTrail>& c);

 private:
  void Start(bool arrow, glm::vec3 from);
  void Extend(glm::vec3 to);
  void Finish();
  void ShowReplayButtons();

  ShotFlight flight_;
  eng::Ref<eng::SceneObject> arrow_;  // the arrow being recorded
  double shotTime_ = 0;
  float fadeLeft_ = 0;
  float replayAt_ = -1;  // real seconds into the replay; -1 when none runs
};

}  // namespace game
