// A button target that loads a scene by name: for screens whose only way on is a plain scene change.
#pragma once
#include <string>

#include "engine/core/reflection.h"

namespace game {

class SceneLink : public eng::Behaviour {
  ENG_CLASS(SceneLink)
 public:
  std::string scene = "MainMenu";

  void Open();
  static void Reflect(eng::ClassBuilder<SceneLink>& c);
};

}  // namespace game
