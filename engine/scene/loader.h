// Builds object trees from scene files (assets/scenes/<name>.json) and object templates
// (assets/templates/<name>.json). Nothing joins the world until a whole file has loaded without error.
//
// An object:  {"name": "Bottle 1", "tag": "", "layer": 0, "active": true,
//              "position": [x, y, z], "rotation": [x, y, z] (euler degrees), "scale": [x, y, z],
//              "components": [{"type": "BreakableObject", "health": 3, "enabled": true}, ...],
//              "children": [ ...objects... ]}
// A scene:    {"objects": [ ...objects... ]}        A template: one object.
// References are object paths from a root of the same file ("Canvas/Panel/Next"); "*/..." is late.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/core/world.h"

namespace eng {

class SceneLoader {
 public:
  SceneLoader(World& world, std::string assetsDir);
  ~SceneLoader();  // empties the templates it made, which may name each other in a loop
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  Result<ObjectList> LoadScene(const std::string& name);
  // Loads scene text as if it came from `fileLabel` (tests and fuzzing use this).
  Result<ObjectList> LoadSceneText(const std::string& fileLabel, std::string_view text);
  // Templates are loaded once and shared; a template may name itself (directly or not).
  Result<TemplateRef> LoadTemplate(const std::string& name);
  Result<TemplateRef> LoadTemplateText(const std::string& name, std::string_view text);
  // For scene files: the template's file is read now and built on its first spawn (or LoadTemplate);
  // a fault inside it is logged then, and that spawn makes nothing.
  Result<TemplateRef> NameTemplate(const std::string& name);

  // Levels of objects a file may nest (a root is level 1); deeper files fail to load.
  static constexpr int kMaxDepth = 256;

  const std::string& assetsDir() const { return assetsDir_; }
  static bool IsSafeAssetName(std::string_view name);

 private:
  Result<ObjectList> LoadSceneJson(const std::string& fileLabel, const Json& scene);
  Result<std::string> ReadTemplate(const std::string& name) const;
  Result<void> Build(Template& tpl, std::string_view text);
  Result<void> BuildWaiting(const std::string& name);  // drops the template when it fails

  struct ParsedScene {
    std::string text;
    std::unique_ptr<Json> json;
  };
  World& world_;
  std::string assetsDir_;
  std::map<std::string, std::shared_ptr<Template>, std::less<>> templates_;
  std::map<std::string, ParsedScene> parsedScenes_;  // by file, as last read
  std::map<std::string, std::string, std::less<>> waiting_;  // the text of each template not built yet
};

Result<Json> ParseJson(const std::string& fileLabel, std::string_view text);

}  // namespace eng
