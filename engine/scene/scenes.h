// Scene loading: the build order, loads now or in the background, and the switch from one scene to the next.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/loader.h"

namespace eng {

// A background load. `progress` reaches 0.9 when the scene is ready and 1 when it is active.
struct SceneLoad {
  std::string name;
  int index = -1;
  float progress = 0;
  bool activationAllowed = true;
  bool done = false;
  bool failed = false;
  std::string error;
};

class Scenes {
 public:
  Scenes(World& world, std::string assetsDir);

  // Reads scenes/build.json: {"scenes": ["Splash", "MainMenu", ...]}.
  Result<void> LoadBuildOrder();
  const std::vector<std::string>& buildOrder() const { return buildOrder_; }
  int IndexOf(std::string_view name) const;  // -1 when not in the build order

  // Loads the file now; the switch happens at the end of the current frame (at once between frames).
  // A file that fails to load leaves the current scene running.
  Result<void> Load(std::string_view name);
  Result<void> Load(int index);
  std::shared_ptr<SceneLoad> LoadInBackground(std::string_view name);
  std::shared_ptr<SceneLoad> LoadInBackground(int index);

  const std::string& activeName() const { return activeName_; }
  int activeIndex() const { return activeIndex_; }
  void Keep(SceneObject& object) { world_.Keep(object); }
  Result<TemplateRef> GetTemplate(const std::string& name) { return loader_.LoadTemplate(name); }
  SceneLoader& loader() { return loader_; }

  // --- Frame points, called by the application ---
  void BeginFrame();  // advances background loads and activates a finished, allowed one
  void EndFrame();    // switches to a scene asked for with Load during the frame
  bool inFrame = false;

 private:
  struct Pending {
    std::shared_ptr<SceneLoad> load;
    uint64_t requestFrame = 0;
    std::optional<ObjectList> roots;
  };
  void Switch(const std::string& name, int index, ObjectList roots);
  Result<std::string> NameOf(int index) const;

  World& world_;
  SceneLoader loader_;
  std::vector<std::string> buildOrder_;
  std::string activeName_;
  int activeIndex_ = -1;
  std::vector<Pending> background_;
  std::optional<std::pair<std::string, ObjectList>> switchAtEnd_;
};

}  // namespace eng
