// The places' still props are drawn by one model per place (assets/models/props_<place>.glb): every place of
// the real levels draws its model and nothing of it stands in the targets' lane, the props' colliders are still
// there without drawing, and a model file an artist changed is what the level then draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/assets.h"
#include "engine/render/drawables.h"
#include "game/level/level_manager.h"
#include "game/progress/keys.h"
#include "tests/common/game_session.h"
#include "tests/common/glb.h"

namespace game {
namespace {

using testing_support::GameSession;

struct PlaceCase {
  bool bow;
  int level;
  const char* model;
};

const PlaceCase kPlaces[] = {
    {false, 1, "props_desert"}, {false, 6, "props_farmyard"}, {false, 11, "props_meadow"},
    {false, 16, "props_fairground"}, {true, 21, "props_canyon"}, {true, 6, "props_beach"},
    {true, 16, "props_forest_lake"},
};

eng::AppOptions LevelOptions(const std::string& dataDir, const PlaceCase& c, const std::string& assetsDir = {}) {
  return {.headless = true,
          .scene = "GamePlay 7",
          .dataDir = dataDir,
          .assetsDir = assetsDir,
          .setPrefs = {{keys::kMode, c.bow ? "1" : "0"},
                       {c.bow ? keys::kCurrentLevel : keys::kCurrentLevel1, std::to_string(c.level)},
                       {c.bow ? keys::kLevelOpen : keys::kLevelOpen1, std::to_string(c.level)}}};
}

// The targets' lane and its view from the player, which only the ground may enter.
bool InLane(glm::vec3 lo, glm::vec3 hi) {
  return lo.x < 10.5f && hi.x > -7.5f && lo.z < 36 && hi.z > 7 && lo.y < 6.5f && hi.y > 0.05f;
}

// Triangles of the mesh, placed by the object, that reach into the lane.
int TrianglesInLane(const eng::Mesh& mesh, const glm::mat4& toWorld) {
  int found = 0;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (size_t k = 0; k < 3; ++k) {
      glm::vec3 p = glm::vec3(toWorld * glm::vec4(mesh.positions[mesh.indices[i + k]], 1));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    found += InLane(lo, hi);
  }
  return found;
}

struct Drawn {
  const eng::Mesh* mesh = nullptr;
  glm::mat4 toWorld{1};
};

// The place's model as the level's "Props" object draws it with `assets` (the game's own: its renderer's).
Drawn PropsOf(GameSession& s, int env, eng::RenderAssets& assets) {
  eng::SceneObject* place = s.world().FindByName("Environment " + std::to_string(env));
  EXPECT_TRUE(place);
  eng::SceneObject* props = place ? place->Find("Props") : nullptr;
  EXPECT_TRUE(props);
  auto* renderer = props ? props->Get<eng::MeshRenderer>() : nullptr;
  EXPECT_TRUE(renderer);
  if (!renderer) return {};
  return {renderer->ResolveMesh(assets), props->transform().localToWorld()};
}

TEST(PlaceModels, EveryPlaceDrawsItsModelOutsideTheLane) {
  for (const PlaceCase& c : kPlaces) {
    SCOPED_TRACE(c.model);
    testing_support::TempDir data;
    GameSession s(LevelOptions(data.path(), c));
    int env = LevelManager::EnvironmentFor(c.bow, c.level);
    ASSERT_GE(env, 0);
    eng::SceneObject* place = s.world().FindByName("Environment " + std::to_string(env));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->Find("Props")->Get<eng::MeshRenderer>()->mesh.name, c.model);
    Drawn drawn = PropsOf(s, env, s.app().renderer().assets());
    ASSERT_TRUE(drawn.mesh) << "the model loads";
    EXPECT_GT(drawn.mesh->TriangleCount(), 1000u);
    EXPECT_EQ(TrianglesInLane(*drawn.mesh, drawn.toWorld), 0);
  }
}

TEST(PlaceModels, StillPropsKeepTheirCollidersWithoutDrawing) {
  testing_support::TempDir data;
  GameSession s(LevelOptions(data.path(), kPlaces[0]));
  eng::SceneObject* place = s.world().FindByName("Environment 0");
  ASSERT_TRUE(place);
  for (const char* piece : {"Crate 1/Box", "Barrel 1/Staves", "Fence Left/Post 1", "Rock 1"}) {
    SCOPED_TRACE(piece);
    eng::SceneObject* o = place->Find(piece);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->Get<eng::BoxCollider>());
    EXPECT_FALSE(o->Get<eng::MeshRenderer>()) << "the place's model draws it";
  }
  // What moves is still its own object, drawn by itself.
  eng::SceneObject* arrow = place->Find("Water Tower/Vane/Arrow/Shaft");
  ASSERT_TRUE(arrow);
  EXPECT_TRUE(arrow->Get<eng::MeshRenderer>());
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The game's assets seen through links, with one model file of our own.
void LinkAssetsWith(const std::string& folder, const std::string& modelFile, const std::string& bytes) {
  namespace fs = std::filesystem;
  const fs::path real(TR_ASSETS_DIR);
  const fs::path into(folder);
  for (const auto& entry : fs::directory_iterator(real))
    if (entry.path().filename() != "models") fs::create_directory_symlink(entry.path(), into / entry.path().filename());
  fs::create_directories(into / "models");
  for (const auto& entry : fs::directory_iterator(real / "models")) {
    fs::path name = entry.path().filename();
    if (name != modelFile) fs::create_symlink(entry.path(), into / "models" / name);
  }
  std::ofstream out(into / "models" / modelFile, std::ios::binary);
  out << bytes;
}

// An artist's edit: in the desert's model, one cactus moved into the lane and the paint turned red.
TEST(PlaceModels, AnEditedPlaceModelIsWhatTheLevelDraws) {
  auto chunks = testing_support::SplitGlb(ReadBytes(std::string(TR_ASSETS_DIR) + "/models/props_desert.glb"));
  ASSERT_TRUE(chunks);
  nlohmann::json& doc = chunks->json;
  bool found = false;
  for (auto& node : doc["nodes"])
    if (node["name"] == "Cactus 5") {
      node["translation"] = {15, 0, 34};  // glTF's +Z is the game's -Z: from z 54 to 20, x -13 to 2
      found = true;
    }
  ASSERT_TRUE(found);
  for (auto& material : doc["materials"]) material["pbrMetallicRoughness"]["baseColorFactor"] = {1, 0, 0, 1};
  testing_support::TempDir assetsDir, data;
  LinkAssetsWith(assetsDir.path(), "props_desert.glb", testing_support::JoinGlb(doc, chunks->bin));

  GameSession s(LevelOptions(data.path(), kPlaces[0], assetsDir.path()));
  eng::RenderAssets shipped(TR_ASSETS_DIR);
  Drawn mine = PropsOf(s, 0, s.app().renderer().assets()), theirs = PropsOf(s, 0, shipped);
  ASSERT_TRUE(mine.mesh);
  ASSERT_TRUE(theirs.mesh);
  EXPECT_EQ(mine.mesh->TriangleCount(), theirs.mesh->TriangleCount());
  EXPECT_EQ(TrianglesInLane(*theirs.mesh, theirs.toWorld), 0);
  EXPECT_GT(TrianglesInLane(*mine.mesh, mine.toWorld), 20) << "the moved cactus stands in the lane";
  for (const eng::Color& c : mine.mesh->colors) {
    ASSERT_EQ(c.g, 0);
    ASSERT_EQ(c.b, 0);
  }
  // The level itself is unchanged: the cactus's place in the template has no collider to move.
  EXPECT_EQ(s.world().FindByName("Environment 0")->Find("Cactus 5"), nullptr);
}

}  // namespace
}  // namespace game
