// The game binary's command line: the engine's options plus those the game registers.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/app.h"

namespace eng {

// What the game hands the engine at start-up.
struct Setup {
  struct Option {
    std::string name;  // "--autoplay"
    bool takesValue = false;
    std::string help;
    std::function<Result<void>(const std::string& value)> apply;
  };
  std::map<std::string, Store::Key, std::less<>> prefTypes;  // the game's key table: types, and ranges of ints
  std::vector<Option> options;
  std::function<void(App&)> onStart;  // after the store opens, before the first scene loads
  // A command-line job in place of play (after --set-pref, before onStart): its value is the exit status;
  // none plays the game.
  std::function<std::optional<int>(App&)> runInstead;
};

Result<AppOptions> ParseCommandLine(const std::vector<std::string>& args, const Setup& setup);
std::string Usage(const Setup& setup);

// Parses, starts the application and runs it; returns the process exit status.
int RunMain(int argc, char** argv, const Setup& setup);

}  // namespace eng
