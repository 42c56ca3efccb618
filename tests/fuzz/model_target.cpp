// Feeds bytes to the model reader and, when they read, merges the parts as the mesh library would.
#include "tests/fuzz/targets.h"

#include <string_view>

#include "engine/render/model_file.h"

void FuzzModel(const uint8_t* data, size_t size) {
  auto model = eng::ParseModel(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.glb");
  if (!model) return;
  eng::Mesh merged = model->Merged();
  (void)merged.Validate();
}
