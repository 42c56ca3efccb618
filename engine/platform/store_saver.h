// Saving the store from the frame loop: a failed flush is told once (one log line and a short note on
// screen), retried with back-off, and what is still unsaved at quit is reported and shows in the exit status.
#pragma once
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/store.h"

namespace eng {

class StoreSaver {
 public:
  static constexpr const char* kNoteObject = "StoreNote";  // the kept overlay that shows a note
  static constexpr const char* kUnsavedNote = "progress cannot be saved: ";
  static constexpr const char* kSharedNote = "another copy of the game is using this data folder";
  static constexpr double kNoteSeconds = 8;      // real seconds a note stays up
  static constexpr double kFirstRetrySeconds = 1;
  static constexpr double kLongestRetrySeconds = 32;

  // After the store opened: a second game on the same folder is told so.
  void Started(World& world, const Store& store);
  // At the end of each frame: flushes pending writes, unless a failed one is still waiting out its back-off.
  void Save(World& world, Store& store);
  // One last flush whatever the back-off; false (logged) when progress stays unsaved.
  bool SaveAtQuit(World& world, Store& store);

  const std::string& note() const { return note_; }  // the note on screen now, or empty
  bool failing() const { return failing_; }          // the last flush failed

 private:
  void Try(World& world, Store& store);
  void ShowNote(World& world, std::string text);
  void HideNote();

  std::string note_;
  double noteUntil_ = 0;
  Ref<SceneObject> noteObject_;
  double retryAt_ = 0;
  double backoff_ = 0;
  bool failing_ = false;
};

}  // namespace eng
