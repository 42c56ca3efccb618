// The store's frame-end save with back-off, and the note that tells the player when progress is at risk.
#include "engine/platform/store_saver.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/style.h"
#include "engine/ui/widgets.h"

namespace eng {

void StoreSaver::Started(World& world, const Store& store) {
  if (store.sharedFolder()) ShowNote(world, kSharedNote);
}

void StoreSaver::Save(World& world, Store& store) {
  // Checked before the early return below, so a note also expires on frames with nothing to save.
  if (!note_.empty() && world.clock.realTime >= noteUntil_) HideNote();
  // A wanted backup counts as work because only a flush makes the copy.
  bool work = store.HasPendingWrites() || store.backupWanted();
  // A flush of the game's own may have got through since: that ends the failure too.
  if ((!work && !failing_) || (work && world.clock.realTime < retryAt_)) return;
  Try(world, store);
}

bool StoreSaver::SaveAtQuit(World& world, Store& store) {
  if (store.HasPendingWrites()) Try(world, store);
  if (!store.HasPendingWrites()) return true;
  LogError("progress not saved at quit: {}", store.unsavedReason());
  return false;
}

// Shared by the frame save and the quit save; the back-off is checked in Save alone, so a call
// from SaveAtQuit flushes at once.
void StoreSaver::Try(World& world, Store& store) {
  double now = world.clock.realTime;
  if (auto r = store.Flush(); r) {
    if (failing_) LogWarning("progress saved again in {}", store.path());
    failing_ = false;
    backoff_ = 0;
    retryAt_ = 0;
    // Matched by prefix because the reason follows it; a shared-folder note stays up for its full
    // time.
    if (note_.starts_with(kUnsavedNote)) HideNote();
    return;
  }
  // Waits run 1, 2, 4, 8, 16, 32 and then stay at 32 seconds; a success resets backoff_ to 0, so
  // the next failure starts at 1 again.
  backoff_ = backoff_ == 0 ? kFirstRetrySeconds : std::min(backoff_ * 2, kLongestRetrySeconds);
  retryAt_ = now + backoff_;
  if (failing_) {
    Log("prefs: still unsaved, next try in {} s: {}", backoff_, store.unsavedReason());
    return;
  }
  // Set only on the first failure of a run, so the warning and the note come once until a flush
  // succeeds.
  failing_ = true;
  LogWarning("progress cannot be saved: {}", store.unsavedReason());
  ShowNote(world, kUnsavedNote + store.unsavedReason());
}

// A small dark strip at the top middle, over every scene's interface, kept across scene loads.
void StoreSaver::ShowNote(World& world, std::string text) {
  note_ = std::move(text);
  noteUntil_ = world.clock.realTime + kNoteSeconds;
  // Built on first use, then only hidden and shown again.
  if (!noteObject_) {
    SceneObject* root = world.Create(kNoteObject);
    auto* canvas = root->Add<Canvas>();
    canvas->sortOrder = 1000;
    canvas->fitReference = true;
    SceneObject* panel = world.Create("Panel", root);
    auto* rect = panel->Add<UiRect>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0};
    rect->pivot = {0.5f, 0};
    rect->anchoredPosition = {0, 6};
    rect->sizeDelta = {760, 40};
    auto* image = panel->Add<Image>();
    image->color = style::kPanel;
    image->raycastTarget = false;
    SceneObject* textObject = world.Create("Text", panel);
    textObject->Add<UiRect>()->Stretch();
    auto* label = textObject->Add<Label>();
    label->fontSize = 20;
    label->color = style::kText;
    world.Keep(*root);
    noteObject_ = root;
  }
  // The path must match the object names given above, or the text is silently left unset.
  if (SceneObject* label = noteObject_->Find("Panel/Text"))
    if (auto* l = label->Get<Label>()) l->SetText(note_);
  noteObject_->SetActive(true);
}

void StoreSaver::HideNote() {
  // An empty note_ also stops the expiry check in Save.
  note_.clear();
  if (noteObject_) noteObject_->SetActive(false);
}

}  // namespace eng
