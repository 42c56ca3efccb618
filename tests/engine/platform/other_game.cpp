// A second game process on a data folder, for the store tests: opens the store, writes what its arguments
// say and flushes. Usage: store_other_game DIR [highest:KEY | int:KEY=N | float:KEY=X | string:KEY=TEXT]...
// Exit status: 0 written, 1 no store, 2 not told that another game holds the folder, 3 flush failed, 4 usage.
#include <cstdlib>
#include <string>

#include "engine/platform/store.h"

int main(int argc, char** argv) {
  if (argc < 2) return 4;
  auto store = eng::Store::Open(argv[1]);
  if (!store.ok()) return 1;
  eng::Store& s = **store;
  if (!s.sharedFolder()) return 2;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    size_t colon = arg.find(':'), equals = arg.find('=');
    if (colon == std::string::npos) return 4;
    std::string kind = arg.substr(0, colon);
    if (kind == "highest") {
      s.SetKeep(arg.substr(colon + 1), eng::Store::Keep::Highest);
      continue;
    }
    if (equals == std::string::npos) return 4;
    std::string key = arg.substr(colon + 1, equals - colon - 1), value = arg.substr(equals + 1);
    if (kind == "int") s.SetInt(key, std::atoi(value.c_str()));
    else if (kind == "float") s.SetFloat(key, std::strtof(value.c_str(), nullptr));
    else if (kind == "string") s.SetString(key, value);
    else return 4;
  }
  return s.Flush().ok() ? 0 : 3;
}
