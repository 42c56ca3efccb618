// Scene switching. A background load is built on the frame after its request and can become active on the
// frame after that at the earliest, so a routine that waits one frame can still hold its activation back.
#include "engine/scene/scenes.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/read_file.h"

namespace eng {

// Carries the world from one scene to the next. Load builds the new roots at once and, during a
// frame, parks them in switchAtEnd_ for EndFrame. LoadInBackground only queues a request, which
// BeginFrame advances a step at a time while the caller watches the shared SceneLoad. Both ways
// end in Switch, and a scene that fails to build never gets that far.
Scenes::Scenes(World& world, std::string assetsDir) : world_(world), loader_(world, std::move(assetsDir)) {}

Result<void> Scenes::LoadBuildOrder() {
  std::string file = "scenes/build.json";
  auto text = ReadWholeFile(loader_.assetsDir() + "/" + file, kSceneFileCap);
  if (!text) return Error{text.error()};
  auto parsed = ParseJson(file, *text);
  if (!parsed) return Error{parsed.error()};
  Json& j = *parsed;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    return Error{file + ": expected {\"scenes\": [names...]}"};
  std::vector<std::string> names;
  for (auto& n : j["scenes"]) {
    if (!n.is_string()) return Error{file + ": scene names are strings"};
    names.push_back(n.get<std::string>());
  }
  // Replaced only after every name has passed, so a bad file leaves the previous order in place.
  buildOrder_ = std::move(names);
  return {};
}

int Scenes::IndexOf(std::string_view name) const {
  auto it = std::find(buildOrder_.begin(), buildOrder_.end(), name);
  return it == buildOrder_.end() ? -1 : static_cast<int>(it - buildOrder_.begin());
}

Result<std::string> Scenes::NameOf(int index) const {
  if (index < 0 || index >= static_cast<int>(buildOrder_.size()))
    return Error{fmt::format("no scene at build index {}", index)};
  return buildOrder_[static_cast<size_t>(index)];
}

Result<void> Scenes::Load(std::string_view name) {
  auto roots = loader_.LoadScene(std::string(name));
  if (!roots) {
    LogWarning("{}", roots.error());
    return Error{roots.error()};
  }
  // There is one slot: a second successful Load in the same frame replaces the first.
  if (inFrame)
    switchAtEnd_.emplace(std::string(name), std::move(*roots));
  else
    Switch(std::string(name), IndexOf(name), std::move(*roots));
  return {};
}

Result<void> Scenes::Load(int index) {
  auto name = NameOf(index);
  if (!name) {
    LogWarning("{}", name.error());
    return Error{name.error()};
  }
  return Load(*name);
}

std::shared_ptr<SceneLoad> Scenes::LoadInBackground(std::string_view name) {
  auto load = std::make_shared<SceneLoad>();
  load->name = std::string(name);
  load->index = IndexOf(name);
  background_.push_back({load, world_.clock.frame, std::nullopt});
  return load;
}

std::shared_ptr<SceneLoad> Scenes::LoadInBackground(int index) {
  auto name = NameOf(index);
  if (name) return LoadInBackground(*name);
  // A bad index yields a load that has already failed and is never queued, so callers can watch it
  // like any other.
  auto load = std::make_shared<SceneLoad>();
  load->index = index;
  load->failed = true;
  load->error = name.error();
  LogWarning("{}", load->error);
  return load;
}

void Scenes::BeginFrame() {
  uint64_t frame = world_.clock.frame;
  for (size_t i = 0; i < background_.size(); ++i) {
    Pending& p = background_[i];
    // Requested in frame 10, a scene is built in frame 11 (progress 0.45) and may switch in frame
    // 12. If activation isn't allowed it stays at 0.9 and is tried again each frame.
    if (frame <= p.requestFrame) continue;
    if (!p.roots) {
      auto roots = loader_.LoadScene(p.load->name);
      if (!roots) {
        p.load->failed = true;
        p.load->error = roots.error();
        LogWarning("{}", roots.error());
        // Failed entries stay in the list until the loop is over, so the indices hold.
        continue;
      }
      p.roots = std::move(*roots);
      p.load->progress = 0.45f;
      continue;
    }
    p.load->progress = 0.9f;
    if (!p.load->activationAllowed) continue;
    // One switch per frame; the loads after it wait for the next.
    auto load = p.load;
    // Load and roots are taken out first because erasing ends the life of what p refers to.
    ObjectList roots = std::move(*p.roots);
    background_.erase(background_.begin() + static_cast<long>(i));
    Switch(load->name, load->index, std::move(roots));
    load->progress = 1;
    load->done = true;
    break;
  }
  std::erase_if(background_, [](const Pending& p) { return p.load->failed; });
}

void Scenes::EndFrame() {
  if (!switchAtEnd_) return;
  auto [name, roots] = std::move(*switchAtEnd_);
  // Emptied before switching, so a Load made during the switch doesn't have its request wiped
  // afterwards.
  switchAtEnd_.reset();
  Switch(name, IndexOf(name), std::move(roots));
}

void Scenes::Switch(const std::string& name, int index, ObjectList roots) {
  // The callback captures the parameters by reference, so it has to run before ReplaceScene
  // returns.
  world_.ReplaceScene(std::move(roots), [&] {
    activeName_ = name;
    activeIndex_ = index;
    Log("scene: {} ({})", name, index);
  });
}

}  // namespace eng
