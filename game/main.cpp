// The game binary: registers the game with the engine and runs it.
#include "game/register.h"

int main(int argc, char** argv) {
  eng::Setup setup;
  game::Register(setup);
  return eng::RunMain(argc, argv, setup);
}
