// Everything the game hands the engine at start-up: its classes, its key table and its options.
#pragma once
#include "engine/platform/command_line.h"

namespace game {

void RegisterTypes();
void Register(eng::Setup& setup);

}  // namespace game
