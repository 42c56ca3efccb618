// Runs the built game binary as a child process and collects its exit status and output.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/support.h"

extern char** environ;

namespace testing_support {

struct GameRun {
  std::vector<std::string> args;
  bool spawned = false;
  std::string spawnError;
  bool exited = false;  // false when a signal ended it
  int status = -1;      // exit status, or the signal number when !exited
  std::string out;
  std::string err;

  // The command line and everything it printed, for failure messages.
  std::string Describe() const {
    std::string s = "game";
    for (auto& a : args) s += " '" + a + "'";
    if (!spawned) return s + "\n  not started: " + spawnError;
    s += exited ? "\n  exit status " + std::to_string(status) : "\n  killed by signal " + std::to_string(status);
    return s + "\n  stdout:\n" + out + "\n  stderr:\n" + err;
  }
  bool ExitedWith(int code) const { return spawned && exited && status == code; }
  bool FailedCleanly() const { return spawned && exited && status != 0; }
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool HasLine(const std::string& text, const std::string& line) {
  for (auto& l : SplitLines(text))
    if (l == line) return true;
  return false;
}

// Output goes to files rather than pipes so a chatty child can never block on a full pipe.
inline GameRun RunGame(std::vector<std::string> args) {
  GameRun run;
  run.args = std::move(args);
  TempDir io;
  const std::string outPath = io.path() + "/stdout";
  const std::string errPath = io.path() + "/stderr";

  std::vector<std::string> argvStore;
  argvStore.push_back(TR_GAME_BINARY);
  argvStore.insert(argvStore.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    run.spawnError = std::strerror(rc);
    return run;
  }
  run.spawned = true;

  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  run.exited = WIFEXITED(wstatus);
  run.status = run.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  return run;
}

// The usual way in: headless, with its own data folder, then the given options; --verbose puts the game's own
// lines on stderr, where the tests read them.
inline GameRun RunGameIn(const std::string& dataDir, std::vector<std::string> args) {
  std::vector<std::string> all = {"--headless", "--verbose", "--data-dir", dataDir};
  all.insert(all.end(), args.begin(), args.end());
  return RunGame(std::move(all));
}

}  // namespace testing_support
