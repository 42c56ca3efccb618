// Records the last shot's flight and draws it after a miss, or on a replay from a panel.
#include "game/weapons/shot_trail.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/gui.h"
#include "game/session/session.h"
#include "game/targets/breakable_object.h"
#include "kits/fps/fps_arrow.h"
#include "kits/fps/fps_weapon.h"
#include "kits/fps/hit_receivers.h"

namespace game {

namespace {
// Turns one shot at a time into a list of points with times, then draws that record as dots on the
// screen. A gun shot is started, extended and finished within one call; an arrow is started at
// launch, extended at the end of a frame and finished once it stops flying or goes away. Finishing
// starts the fade after a miss and makes a replay possible, and OnFrame advances both timers. A
// new shot wipes the record, so what is shown belongs to the latest one.
constexpr float kDotSpacing = 0.25f;   // metres between the trail's dots
constexpr float kGunTrailLength = 80;  // metres of a gun's ray drawn; beyond, nobody reads it
constexpr float kDotSize = 6;          // pixels
constexpr eng::Color kTrailColour{1, 0.93f, 0.55f, 1};
constexpr eng::Color kHeadColour{1, 1, 1, 1};

// Collider centres are in the object's local space, hence the transform; the object's own position
// serves when it has neither collider.
glm::vec3 Middle(const eng::SceneObject& o) {
  const eng::Transform& t = o.transform();
  if (auto* s = o.Get<eng::SphereCollider>()) return t.TransformPoint(s->center());
  if (auto* b = o.Get<eng::BoxCollider>()) return t.TransformPoint(b->center());
  return t.position();
}

// The path's points up to `share` of its way (by time for an arrow, by length for a ray), a dot every
// kDotSpacing metres.
std::vector<glm::vec3> Dots(const ShotFlight& f, float share) {
  std::vector<glm::vec3> out;
  if (f.points.size() < 2) return out;
  // A copy, so that shortening a long ray below leaves the recorded flight alone.
  std::vector<glm::vec3> path = f.points;
  if (!f.arrow) {
    glm::vec3 d = path[1] - path[0];
    if (glm::length(d) > kGunTrailLength) path[1] = path[0] + glm::normalize(d) * kGunTrailLength;
  }
  float total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += glm::length(path[i] - path[i - 1]);
  float endTime = f.times.back();
  // How far along the path the share reaches, in metres.
  float reach = total * share;
  // Finds the first point recorded at or after the wanted time and interpolates within its
  // segment. With points at 0, 1 and 2 s, segments of 10 m and 6 m and a share of 0.75, the time
  // is 1.5 s and the reach 10 + 6 * 0.5 = 13 m, where a share by length would give 12.
  if (f.arrow && endTime > 0) {
    float at = endTime * share, walked = 0;
    reach = total;
    for (size_t i = 1; i < path.size(); ++i) {
      float len = glm::length(path[i] - path[i - 1]);
      if (f.times[i] >= at) {
        float span = f.times[i] - f.times[i - 1];
        // Two points recorded at the same game time leave no span to divide by, so the whole
        // segment counts.
        reach = walked + (span > 0 ? len * (at - f.times[i - 1]) / span : len);
        break;
      }
      walked += len;
    }
  }
  // `next` is measured from the start of the path and carries over corners, which keeps the
  // spacing even: after a first segment of 0.6 m with dots at 0, 0.25 and 0.5, the next falls 0.15
  // m into the second.
  float walked = 0, next = 0;
  for (size_t i = 1; i < path.size() && next <= reach; ++i) {
    glm::vec3 a = path[i - 1], b = path[i];
    float len = glm::length(b - a);
    while (len > 0 && next <= walked + len && next <= reach) {
      out.push_back(a + (b - a) * ((next - walked) / len));
      next += kDotSpacing;
    }
    walked += len;
  }
  return out;
}
}  // namespace

// Projects `p` onto the line and clamps to the ends: with a = (0,0,0), b = (10,0,0) and p =
// (12,3,0) the share 1.2 becomes 1, which gives b. A segment of no length gives a instead of
// dividing by zero.
glm::vec3 NearestOnSegment(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
  glm::vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

float SegmentDistance(glm::vec3 a, glm::vec3 b, glm::vec3 p) { return glm::length(p - NearestOnSegment(a, b, p)); }

std::vector<glm::vec3> StandingTargets(const eng::World& world) {
  std::vector<glm::vec3> out;
  for (BreakableObject* b : world.FindAll<BreakableObject>())
    if (!b->isBroken() && b->object().activeInHierarchy()) out.push_back(Middle(b->object()));
  return out;
}

bool IsTarget(const eng::SceneObject& o) { return o.Get<BreakableObject>() || o.Get<kit::CharacterDamage>(); }

// --- Recording ---

void ShotTrail::Start(bool arrow, glm::vec3 from) {
  // Also puts `closest` back to infinity and `done` to false, which lets OnFrameEnd record again.
  flight_ = {};
  flight_.arrow = arrow;
  flight_.points.push_back(from);
  flight_.times.push_back(0);
  shotTime_ = clock().time;
  // A fade or replay still running would otherwise draw the new, unfinished record.
  fadeLeft_ = 0;
  replayAt_ = -1;
  arrow_ = nullptr;
}

void ShotTrail::Extend(glm::vec3 to) {
  if (flight_.points.size() >= kMaxPoints) return;
  glm::vec3 from = flight_.points.back();
  // Targets are looked up anew for each piece of the path, so a moving one is measured where it is
  // now and one broken meanwhile drops out.
  for (glm::vec3 t : StandingTargets(world())) {
    // Measured against the whole segment, since a fast arrow can pass a target between two frames.
    glm::vec3 at = NearestOnSegment(from, to, t);
    if (float d = glm::length(t - at); d < flight_.closest) {
      flight_.closest = d;
      flight_.passedAt = at;
      flight_.nearestTarget = t;
    }
  }
  flight_.points.push_back(to);
  // Subtracted in double before narrowing, so a large clock value costs no precision.
  flight_.times.push_back(static_cast<float>(clock().time - shotTime_));
}

void ShotTrail::Finish() {
  flight_.done = true;
  arrow_ = nullptr;
  // After a hit the fade stays at zero, so that trail appears only in a replay.
  if (!flight_.hitTarget) fadeLeft_ = kFadeSeconds;
  ShowReplayButtons();
}

void ShotTrail::GunShot(glm::vec3 origin, glm::vec3 end, bool hitTarget) {
  Start(false, origin);
  Extend(end);
  // Set after Start, which clears it, and before Finish, which reads it.
  flight_.hitTarget = hitTarget;
  Finish();
}

void ShotTrail::ArrowLaunched(kit::FpsArrow& arrow) {
  Start(true, arrow.transform().position());
  arrow_ = &arrow.object();
}

void ShotTrail::ArrowHitTarget(const kit::FpsArrow& arrow) {
  // An earlier arrow may land after a newer shot has taken over the record; its hit must not mark
  // that one. Once Finish has let go of the arrow, its reports are ignored too.
  if (arrow_.get() == &arrow.object()) flight_.hitTarget = true;
}

void ShotTrail::OnFrameEnd() {
  if (flight_.done || flight_.points.empty()) return;
  eng::SceneObject* o = arrow_.get();
  auto* arrow = o ? o->Get<kit::FpsArrow>() : nullptr;
  if (!arrow || !o->activeInHierarchy()) {  // put away before it met anything
    Finish();
    return;
  }
  // An arrow that has not moved adds no point, so a stopped clock does not use up kMaxPoints. This
  // comes before Finish so that the place where it stuck is recorded.
  if (glm::vec3 p = o->transform().position(); p != flight_.points.back()) Extend(p);
  if (!arrow->flying) Finish();
}

// --- Showing ---

void ShotTrail::ShowReplayButtons() {
  for (auto& b : replayButtons) eng::SetActive(b, flight_.done && flight_.points.size() >= 2);
}

void ShotTrail::ReplayShot() {
  if (!flight_.done || flight_.points.size() < 2) return;
  replayAt_ = 0;
}

float ShotTrail::replaySeconds() const {
  float flightTime = flight_.times.empty() ? 0 : flight_.times.back();
  // A 2 s flight replays in 8 s; one of 0.2 s would take 0.8 and is raised to 1.5. A gun's two
  // points share one game time, so its replay takes the minimum.
  return std::max(kMinReplaySeconds, flightTime * kReplaySlowdown);
}

float ShotTrail::replayShare() const { return replaying() ? std::min(replayAt_ / replaySeconds(), 1.0f) : 1.0f; }

void ShotTrail::OnCreate() {
  session.scene.shotTrail = this;
  ShowReplayButtons();
}

void ShotTrail::OnDestroy() {
  // Another trail may have registered itself since; its pointer must stay.
  if (session.scene.shotTrail == this) session.scene.shotTrail = nullptr;
}

void ShotTrail::OnFrame() {
  float dt = clock().unscaledDelta;
  fadeLeft_ = std::max(0.0f, fadeLeft_ - dt);
  if (replaying()) {
    replayAt_ += dt;
    // The whole path stays a moment after the replay reaches its end.
    if (replayAt_ > replaySeconds() + 1) replayAt_ = -1;
  }
  eng::Label* label = distanceText.get();
  if (!label) return;
  bool shown = trailShown();
  label->object().SetActive(shown);
  if (!shown) return;
  if (flight_.hitTarget)
    label->SetText("Hit");
  else if (std::isfinite(flight_.closest))
    label->SetText(fmt::format("Missed by {:.1f} m", flight_.closest));
  else
    label->SetText("Missed");
}

void ShotTrail::OnImmediateGui() {
  if (!trailShown()) return;
  eng::Camera* camera = eng::Camera::Main(world());
  if (!camera) return;
  // Full strength until a third of the fade has passed: with 2 s left the product is 1, with 1 s
  // left 0.5.
  float alpha = replaying() ? 1.0f : std::min(1.0f, fadeLeft_ / kFadeSeconds * 1.5f);
  std::vector<glm::vec3> dots = Dots(flight_, replayShare());
  for (size_t i = 0; i < dots.size(); ++i) {
    glm::vec3 s = camera->WorldToScreenPoint(dots[i]);
    if (s.z <= camera->nearClip) continue;  // behind the eye
    bool head = replaying() && i + 1 == dots.size();
    float size = head ? kDotSize * 2 : kDotSize;
    eng::Color c = head ? kHeadColour : kTrailColour;
    // Older dots fade first, so the trail shows which way it flew.
    c.a = alpha * (0.35f + 0.65f * static_cast<float>(i + 1) / static_cast<float>(dots.size()));
    eng::Gui::Box({s.x - size / 2, s.y - size / 2, size, size}, c, size / 2);
  }
  // Where it passed nearest a target, and a dotted gap to that target's middle: the miss itself.
  if (flight_.hitTarget || !std::isfinite(flight_.closest) || replayShare() < 1) return;
  glm::vec3 from = camera->WorldToScreenPoint(flight_.passedAt), to = camera->WorldToScreenPoint(flight_.nearestTarget);
  if (from.z <= camera->nearClip || to.z <= camera->nearClip) return;
  eng::Color gap = kHeadColour;
  gap.a = alpha;
  constexpr int kGapDots = 8;
  // Nine dots, both ends included, evenly spaced on the screen; the first is the large one on the
  // path.
  for (int i = 0; i <= kGapDots; ++i) {
    glm::vec3 p = from + (to - from) * (static_cast<float>(i) / kGapDots);
    float size = i == 0 ? kDotSize * 2 : kDotSize * 0.6f;
    eng::Gui::Box({p.x - size / 2, p.y - size / 2, size, size}, i == 0 ? kTrailColour : gap, size / 2);
  }
}

void ShotTrail::Reflect(eng::ClassBuilder<ShotTrail>& c) {
  c.Field("distanceText", &ShotTrail::distanceText);
  c.Field("replayButtons", &ShotTrail::replayButtons);
  c.Method(kReplayShotMethod, &ShotTrail::ReplayShot);
}

}  // namespace game
