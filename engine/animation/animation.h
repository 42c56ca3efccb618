// Keyframe animation of an object tree: named states, each playing a clip of tracks and timed events.
//
// In a scene file:
//   {"type": "Animator", "defaultState": "Idle", "states": [
//     {"name": "Idle", "speed": 1, "unscaledTime": false, "clip": {"length": 2, "loop": true,
//       "tracks": [{"path": "Door", "property": "Position", "keys": [{"time": 0, "value": [0, 0, 0]},
//                                                                    {"time": 1, "value": [0, 2, 0]}]},
//                  {"path": "", "property": "Active", "keys": [{"time": 0, "value": true}]},
//                  {"path": "Lamp", "property": "Color", "keys": [{"time": 0, "value": "#ff0000"}]}],
//       "events": [{"time": 0.5, "method": "Knock", "arg": 2}]}}]}
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/reflection.h"

namespace eng {

// What a track drives on its target. Rotation keys are local euler angles in degrees, interpolated
// per angle (so 0 to 360 turns a full circle); Active keys step; Color sets the colour of every
// AnimatedColor component on the target (and ColorOf reads it back).
enum class TrackProperty { Position, Rotation, Scale, Active, Color };

void RegisterAnimationTypes();  // lets scene files name Animator

// Mixed into a component whose colour a Color track drives (interface pictures and texts).
class AnimatedColor {
 public:
  virtual ~AnimatedColor() = default;
  virtual void SetAnimatedColor(const Color& color) = 0;
};

}  // namespace eng
ENG_ENUM(eng::TrackProperty, {"Position", eng::TrackProperty::Position}, {"Rotation", eng::TrackProperty::Rotation},
         {"Scale", eng::TrackProperty::Scale}, {"Active", eng::TrackProperty::Active},
         {"Color", eng::TrackProperty::Color})

namespace eng {

struct AnimationKey {
  float time = 0;      // seconds into the clip
  glm::vec4 value{0};  // xyz for vectors, rgba for colours, x != 0 for the active flag
};

struct AnimationTrack {
  std::string path;  // a child path below the animator's object; "" = the object itself
  TrackProperty property = TrackProperty::Position;
  std::vector<AnimationKey> keys;  // in time order (the loader refuses others)
  glm::vec4 Sample(float time) const;  // keys[0] before the first key, the last one after the last
};

// Tracks load with keys written as the property needs them: [x, y, z], true/false or a colour.
template <>
struct Codec<AnimationTrack> {
  static Result<void> Load(const Json& j, AnimationTrack& out, LoadContext& ctx);
  static Json Dump(const AnimationTrack& v);
  static void Copy(AnimationTrack& dst, const AnimationTrack& src, CloneContext&) { dst = src; }
};

// The argument of an animation event: nothing, a number, true/false or a text.
struct EventArg {
  Value value;
};

template <>
struct Codec<EventArg> {
  static Result<void> Load(const Json& j, EventArg& out, LoadContext& ctx);
  static Json Dump(const EventArg& v);
  static void Copy(EventArg& dst, const EventArg& src, CloneContext&) { dst = src; }
};

// Calls `method` on every behaviour of the animator's object that has it, when the clip passes `time`.
struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string method;
  EventArg arg;
  static void Reflect(StructBuilder<AnimationEvent>& b);
};

struct AnimationClip {
  float length = 0;  // seconds; 0 = the time of the last key or event
  bool loop = false;  // false: holds the last pose at the end
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;
  float Duration() const;
  static void Reflect(StructBuilder<AnimationClip>& b);
};

struct AnimationState {
  std::string name;
  float speed = 1;            // clip seconds per second; negative counts as 0
  bool unscaledTime = false;  // runs on real time, so it plays while the time scale is 0 (pause menus)
  AnimationClip clip;
  static void Reflect(StructBuilder<AnimationState>& b);
};

class Animator : public Behaviour {
  ENG_CLASS(Animator)
  std::vector<AnimationState> states;
  std::string defaultState;  // played each time the animator is enabled; empty = nothing until Play

  // Starts a state from its beginning (again, if it is the one playing) and poses its start at once.
  // An unknown name is logged once and changes nothing.
  void Play(std::string state);
  void Stop();  // the current state stops where it is; the pose stays
  bool SetSpeed(std::string_view state, float speed);  // false for an unknown state
  AnimationState* FindState(std::string_view name);

  // True while `state` is the current one and has not reached its end (loops never do).
  bool IsPlaying(std::string_view state) const;
  const AnimationState* current() const;
  float time() const { return time_; }  // seconds into the current loop of the clip
  // Progress through the clip: 0.5 halfway, 1 at the end; loops add one per completed loop (2.25 in the third).
  float normalizedTime() const;
  // What the current state's track on `path` and `property` will pose `seconds` of state time from now
  // (its speed, loop and end applied), so a moving target can be led; none without such a track.
  std::optional<glm::vec4> SampleAhead(std::string_view path, TrackProperty property, float seconds) const;
  // The colour the animation gave the object at `path` (as in a track), if a colour track drove it.
  std::optional<Color> ColorOf(std::string_view path) const;

  void OnEnable() override;
  void OnAnimate() override;
  static void Reflect(ClassBuilder<Animator>& c);

 private:
  void PoseAt(const AnimationClip& clip, float time);
  // Fires the events in [from, to] (or (from, to] unless `fromIncluded`); false when one of them stopped
  // this play (another Play, Stop, disabling or removing the animator).
  bool FireEvents(const AnimationClip& clip, float from, float to, bool fromIncluded);
  bool StillPlaying(uint64_t play) const;
  bool ReportOnce(std::string key);

  int current_ = -1;
  float time_ = 0;
  int loops_ = 0;
  bool fresh_ = false;  // nothing advanced since Play: events at the start time are still due
  bool finished_ = false;
  uint64_t play_ = 0;  // counts Play and Stop calls, so events notice a switch made by what they called
  std::vector<Ref<SceneObject>> targets_;  // per track of the current clip
  std::vector<size_t> eventOrder_;         // events of the current clip by time
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::string> reported_;
};

}  // namespace eng
