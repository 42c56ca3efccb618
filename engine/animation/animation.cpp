// Animator: advances the current state's clip once a frame, poses its tracks and fires its events.
#include "engine/animation/animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {
namespace {

// Beyond this many wraps in one frame a loop is a blur; the rest of the frame is dropped.
constexpr int kMaxLoopsPerFrame = 64;

// The three properties written as [x, y, z] in JSON. LoadKeyValue and DumpKeyValue both branch on
// this test, so a key is read and written in the same form.
bool IsVector(TrackProperty p) {
  return p == TrackProperty::Position || p == TrackProperty::Rotation || p == TrackProperty::Scale;
}

// Packs a key's value into the vec4 that all properties share: [0, 2, 0] becomes (0, 2, 0, 0) and
// true becomes (1, 0, 0, 0). `out` is written only after the codec succeeds.
Result<void> LoadKeyValue(const Json& j, TrackProperty property, glm::vec4& out, LoadContext& ctx) {
  if (IsVector(property)) {
    glm::vec3 v;
    if (auto r = Codec<glm::vec3>::Load(j, v, ctx); !r) return r;
    out = glm::vec4(v, 0);
    return {};
  }
  if (property == TrackProperty::Active) {
    bool on = false;
    if (auto r = Codec<bool>::Load(j, on, ctx); !r) return r;
    out = glm::vec4(on ? 1.0f : 0.0f, 0, 0, 0);
    return {};
  }
  Color c;
  if (auto r = Codec<Color>::Load(j, c, ctx); !r) return r;
  out = {c.r, c.g, c.b, c.a};
  return {};
}

Json DumpKeyValue(const glm::vec4& v, TrackProperty property) {
  if (IsVector(property)) return Codec<glm::vec3>::Dump(glm::vec3(v));
  if (property == TrackProperty::Active) return v.x != 0;
  return Codec<Color>::Dump(Color{v.x, v.y, v.z, v.w});
}

// Replaces `out` with the keys of the list and stops at the first bad one, so after an error it
// holds just the keys before that one.
Result<void> LoadKeys(const Json& j, TrackProperty property, std::vector<AnimationKey>& out, LoadContext& ctx) {
  if (!j.is_array()) return Error{"expected a list of keys"};
  out.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    // Puts the key's index in front of the message; the track loader adds the field, giving for
    // example `field "keys": [2]: keys go in time order`.
    auto fail = [i](const std::string& message) { return Error{"[" + std::to_string(i) + "]: " + message}; };
    const Json& k = j[i];
    if (!k.is_object() || !k.contains("time") || !k.contains("value"))
      return fail("a key is {\"time\": seconds, \"value\": ...}");
    for (auto& [key, value] : k.items())
      if (key != "time" && key != "value") return fail("field \"" + key + "\": unknown field");
    AnimationKey key;
    if (auto r = Codec<float>::Load(k["time"], key.time, ctx); !r) return fail("field \"time\": " + r.error());
    if (auto r = LoadKeyValue(k["value"], property, key.value, ctx); !r) return fail("field \"value\": " + r.error());
    // Sample searches by time and Duration reads only the last key, so both rely on this order.
    // Equal times are allowed and make a jump: with keys at 0, 1 and 1 the value blends towards
    // the second key, then is the third from time 1 on.
    if (!out.empty() && key.time < out.back().time) return fail("keys go in time order");
    out.push_back(key);
  }
  return {};
}

}  // namespace

// --- Designer data ---

glm::vec4 AnimationTrack::Sample(float time) const {
  if (keys.empty()) return glm::vec4(0);
  // Finds the first key strictly later than `time`. With keys at 0 and 1 and time 0.25, `next` is
  // the key at 1, `a` the key at 0 and u is 0.25, so y going from 0 to 2 gives 0.5.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
  if (next == keys.begin()) return keys.front().value;
  if (next == keys.end()) return keys.back().value;
  const AnimationKey& a = *(next - 1);
  // Holds the flag of the last key passed. A blend from 0 to 1 would be nonzero right after the
  // first key and so count as active too early.
  if (property == TrackProperty::Active) return a.value;
  float u = (time - a.time) / (next->time - a.time);  // next->time > a.time: upper_bound is strict
  return glm::mix(a.value, next->value, u);
}

// Only "property" is required. Without "path" the track drives the animator's own object, and
// without "keys" it stays empty, which PoseAt skips.
Result<void> Codec<AnimationTrack>::Load(const Json& j, AnimationTrack& out, LoadContext& ctx) {
  if (!j.is_object()) return Error{"expected a track {\"path\", \"property\", \"keys\"}"};
  for (auto& [key, value] : j.items())
    if (key != "path" && key != "property" && key != "keys") return Error{"field \"" + key + "\": unknown field"};
  if (!j.contains("property")) return Error{"a track needs a \"property\""};
  // The property is loaded before the keys, whatever their order in the JSON, because it decides
  // how each key's value is read.
  if (auto r = Codec<TrackProperty>::Load(j["property"], out.property, ctx); !r)
    return Error{"field \"property\": " + r.error()};
  out.path.clear();
  if (j.contains("path"))
    if (auto r = Codec<std::string>::Load(j["path"], out.path, ctx); !r) return Error{"field \"path\": " + r.error()};
  out.keys.clear();
  if (j.contains("keys"))
    if (auto r = LoadKeys(j["keys"], out.property, out.keys, ctx); !r) return Error{"field \"keys\": " + r.error()};
  return {};
}

Json Codec<AnimationTrack>::Dump(const AnimationTrack& v) {
  Json keys = Json::array();
  for (auto& k : v.keys) keys.push_back({{"time", k.time}, {"value", DumpKeyValue(k.value, v.property)}});
  return {{"path", v.path}, {"property", Codec<TrackProperty>::Dump(v.property)}, {"keys", keys}};
}

Result<void> Codec<EventArg>::Load(const Json& j, EventArg& out, LoadContext&) {
  auto arg = ArgFromJson(j);
  if (!arg) return Error{arg.error()};
  out.value = *arg;
  return {};
}

Json Codec<EventArg>::Dump(const EventArg& v) { return ArgToJson(v.value); }

void AnimationEvent::Reflect(StructBuilder<AnimationEvent>& b) {
  b.Field("time", &AnimationEvent::time);
  b.Field("method", &AnimationEvent::method);
  b.Field("arg", &AnimationEvent::arg);
}

// A positive `length` wins even over later keys and events, and events beyond it do not fire.
// Otherwise the latest time counts: last keys at 1 and 1.5 with an event at 2 give 2. Keys are
// sorted, so the last one is enough; events may be in any order, so all are checked.
float AnimationClip::Duration() const {
  if (length > 0) return length;
  float last = 0;
  for (auto& t : tracks)
    if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
  for (auto& e : events) last = std::max(last, e.time);
  return last;
}

void AnimationClip::Reflect(StructBuilder<AnimationClip>& b) {
  b.Field("length", &AnimationClip::length);
  b.Field("loop", &AnimationClip::loop);
  b.Field("tracks", &AnimationClip::tracks);
  b.Field("events", &AnimationClip::events);
}

void AnimationState::Reflect(StructBuilder<AnimationState>& b) {
  b.Field("name", &AnimationState::name);
  b.Field("speed", &AnimationState::speed);
  b.Field("unscaledTime", &AnimationState::unscaledTime);
  b.Field("clip", &AnimationState::clip);
}

// --- Animator ---

void RegisterAnimationTypes() { Types::Register<Animator>(); }

void Animator::Reflect(ClassBuilder<Animator>& c) {
  c.Field("states", &Animator::states);
  c.Field("defaultState", &Animator::defaultState);
  c.Method("Play", &Animator::Play);
  c.Method("Stop", &Animator::Stop);
}

// The first state of that name wins. The pointer leads into `states`, so it is good only until
// that vector changes.
AnimationState* Animator::FindState(std::string_view name) {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// The index is checked on each call because `states` is public and may have shrunk since Play; an
// index out of range then counts as nothing playing.
const AnimationState* Animator::current() const {
  return current_ >= 0 && current_ < static_cast<int>(states.size()) ? &states[current_] : nullptr;
}

// True the first time a key is seen. Callers start the key with "state ", "event " or "path ", so
// one name can be reported once for each kind.
bool Animator::ReportOnce(std::string key) {
  if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return false;
  reported_.push_back(std::move(key));
  return true;
}

void Animator::Play(std::string state) {
  AnimationState* s = FindState(state);
  if (!s) {
    if (ReportOnce("state " + state)) LogWarning("{}: Animator: no state \"{}\"", object().Path(), state);
    return;
  }
  current_ = static_cast<int>(s - states.data());
  time_ = 0;
  loops_ = 0;
  fresh_ = true;
  finished_ = false;
  // The new number is set before PoseAt below, which takes it as its own, while a PoseAt or
  // FireEvents further up the call stack sees the change and stops.
  ++play_;
  const AnimationClip& clip = s->clip;
  // Targets start out empty; PoseAt looks each one up when it first needs it.
  targets_.assign(clip.tracks.size(), nullptr);
  eventOrder_.resize(clip.events.size());
  for (size_t i = 0; i < eventOrder_.size(); ++i) eventOrder_[i] = i;
  // Sorts indices, so the clip itself keeps its order. Being stable, it lets events of equal time
  // fire in the order they are listed: times 2, 0.5, 0.5 give 1, 2, 0.
  std::stable_sort(eventOrder_.begin(), eventOrder_.end(),
                   [&clip](size_t a, size_t b) { return clip.events[a].time < clip.events[b].time; });
  // Only the pose is applied here; events at time 0 wait for the next OnAnimate, which `fresh_`
  // tells to include them.
  PoseAt(clip, 0);
}

// Without a current state OnAnimate returns at once, and the new play number ends a pose or event
// loop that is still running.
void Animator::Stop() {
  current_ = -1;
  ++play_;
}

bool Animator::SetSpeed(std::string_view state, float speed) {
  AnimationState* s = FindState(state);
  if (s) s->speed = speed;
  return s != nullptr;
}

bool Animator::IsPlaying(std::string_view state) const {
  const AnimationState* s = current();
  return s && !finished_ && s->name == state;
}

float Animator::normalizedTime() const {
  const AnimationState* s = current();
  if (!s) return 0;
  float length = s->clip.Duration();
  // A clip without duration has no fraction to divide by, so it is either not yet finished or
  // done.
  if (length <= 0) return finished_ ? 1.0f : 0.0f;
  return static_cast<float>(loops_) + time_ / length;
}

std::optional<glm::vec4> Animator::SampleAhead(std::string_view path, TrackProperty property, float seconds) const {
  const AnimationState* s = current();
  if (!s) return std::nullopt;
  auto track = std::find_if(s->clip.tracks.begin(), s->clip.tracks.end(),
                            [&](const AnimationTrack& t) { return t.path == path && t.property == property; });
  if (track == s->clip.tracks.end() || track->keys.empty()) return std::nullopt;
  float length = s->clip.Duration();
  // `seconds` is scaled by the state's speed: at speed 2, half a second ahead is one clip second.
  // A finished clip stays at its end.
  float at = finished_ ? length : time_ + seconds * std::max(s->speed, 0.0f);
  if (s->clip.loop && length > 0) {
    // Wraps into the loop: with length 2, 2.5 becomes 0.5. fmod keeps the sign, so a negative
    // look-ahead reaching -0.5 needs the length added to become 1.5.
    at = std::fmod(at, length);
    if (at < 0) at += length;
  } else {
    at = std::clamp(at, 0.0f, length);
  }
  return track->Sample(at);
}

std::optional<Color> Animator::ColorOf(std::string_view path) const {
  for (auto& [p, c] : colors_)
    if (p == path) return c;
  return std::nullopt;
}

void Animator::OnEnable() {
  if (!defaultState.empty()) Play(defaultState);
}

// True while play number `play` is still the latest and the animator can run. Checked after each
// call into other code, which may have switched, stopped, disabled or removed it.
bool Animator::StillPlaying(uint64_t play) const { return play_ == play && isActiveAndEnabled() && !removed(); }

void Animator::OnAnimate() {
  const AnimationState* s = current();
  if (!s || finished_) return;
  const AnimationClip& clip = s->clip;
  float length = clip.Duration();
  float step = (s->unscaledTime ? clock().unscaledDelta : clock().delta) * std::max(s->speed, 0.0f);

  float start = time_;
  // The start counts only in the first frame after Play. Later, an event exactly at the start
  // already fired as the end of the stretch before.
  bool startIncluded = fresh_;
  fresh_ = false;
  float end = start + step;
  int wraps = 0;
  if (clip.loop && length > 0) {
    while (end >= length && wraps < kMaxLoopsPerFrame) {
      end -= length;
      ++wraps;
    }
    // Reached only when the wrap limit ran out: the time still lands inside the clip, but `loops_`
    // grows by no more than the limit.
    if (end >= length) end = std::fmod(end, length);
  } else if (end >= length) {
    end = length;
    // Set before the events fire, so one at the end of the clip already sees IsPlaying as false.
    // The events of this last step still go out below.
    finished_ = true;
  }
  loops_ += wraps;
  time_ = end;

  // Pose first, so an event sees the pose of the time it fires at.
  uint64_t play = play_;
  PoseAt(clip, time_);
  // Events of each stretch of clip time passed: up to the end of the clip once per wrap, then up to `end`.
  for (int k = 0; k <= wraps; ++k) {
    // Also catches a switch made while PoseAt ran, before any event of the old clip fires.
    if (!StillPlaying(play)) return;
    float from = k == 0 ? start : 0;
    float to = k < wraps ? length : end;
    if (!FireEvents(clip, from, to, k == 0 ? startIncluded : true)) return;
  }
}

bool Animator::FireEvents(const AnimationClip& clip, float from, float to, bool fromIncluded) {
  uint64_t play = play_;
  Ref<Animator> self(this);
  for (size_t index : eventOrder_) {
    // `eventOrder_` was built by Play, so an index can lie past the end if the clip has lost
    // events since.
    if (index >= clip.events.size()) continue;
    const AnimationEvent& e = clip.events[index];
    if (e.time > to || e.time < from || (e.time == from && !fromIncluded)) continue;
    std::string method = e.method;  // copies: the call may change the clip they came from
    Value arg = e.arg.value;
    int reached = world().Notify(object(), method, arg);
    // The call may have destroyed the animator. The Ref is a local, so it can be tested without
    // touching a member, and the caller must return on false without using any either.
    if (!self) return false;
    if (reached == 0 && ReportOnce("event " + method))
      LogWarning("{}: Animator: animation event \"{}\" reached nothing on the object", object().Path(), method);
    if (!StillPlaying(play)) return false;
  }
  return true;
}

void Animator::PoseAt(const AnimationClip& clip, float time) {
  uint64_t play = play_;  // activating an object may run code that plays another state
  // Tracks added to the clip since Play have no entry in `targets_` and are not posed.
  for (size_t i = 0; i < clip.tracks.size() && i < targets_.size() && play_ == play; ++i) {
    const AnimationTrack& track = clip.tracks[i];
    if (track.keys.empty()) continue;
    // The colour is stored under its path before the target is looked up, so ColorOf can answer
    // even when no object has that path.
    if (track.property == TrackProperty::Color) {
      glm::vec4 v = track.Sample(time);
      Color c{v.x, v.y, v.z, v.w};
      auto it = std::find_if(colors_.begin(), colors_.end(), [&](auto& pc) { return pc.first == track.path; });
      if (it != colors_.end())
        it->second = c;
      else
        colors_.emplace_back(track.path, c);
    }
    // The target found is kept for later frames. An empty Ref leads to a new search, so an object
    // that appears later is picked up, while the warning comes only once.
    SceneObject* target = targets_[i].get();
    if (!target) {
      target = object().Find(track.path);
      if (!target) {
        if (ReportOnce("path " + track.path))
          LogWarning("{}: Animator: no object \"{}\" below it to animate", object().Path(), track.path);
        continue;
      }
      targets_[i] = target;
    }
    if (track.property == TrackProperty::Color) {
      glm::vec4 v = track.Sample(time);
      for (auto& comp : target->components())
        if (auto* colored = dynamic_cast<AnimatedColor*>(comp.get())) colored->SetAnimatedColor({v.x, v.y, v.z, v.w});
      continue;
    }
    glm::vec4 v = track.Sample(time);
    Transform& t = target->transform();
    switch (track.property) {
      case TrackProperty::Position: t.SetLocalPosition(glm::vec3(v)); break;
      case TrackProperty::Rotation: t.SetLocalEulerAngles(glm::vec3(v)); break;
      case TrackProperty::Scale: t.SetLocalScale(glm::vec3(v)); break;
      // This is the call that can start another state, which is why the loop compares `play_`
      // before each track.
      case TrackProperty::Active: target->SetActive(v.x != 0); break;
      case TrackProperty::Color: break;
    }
  }
}

}  // namespace eng
