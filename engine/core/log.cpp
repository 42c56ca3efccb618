// Log output: stderr, an optional file and an optional sink.
#include "engine/core/log.h"

#include <cstdio>

namespace eng {
namespace {
// These four globals are the whole state of the log: LogLine consults them for each line, and the
// setters replace them, so a change applies from the next line on.
LogSink gSink;
std::FILE* gFile = nullptr;
bool gQuiet = false;
bool gVerbose = false;
}  // namespace

void LogLine(std::string_view line, LogLevel level) {
  if (!gQuiet && (gVerbose || level != LogLevel::Debug)) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (gFile) {
    std::fwrite(line.data(), 1, line.size(), gFile);
    std::fputc('\n', gFile);
    // Flushed per line, so a crash soon after does not lose lines still held in the stdio buffer.
    std::fflush(gFile);
  }
  if (gSink) gSink(line);
}

bool SetLogFile(const std::string& path) {
  if (gFile) std::fclose(gFile);
  gFile = nullptr;
  if (path.empty()) return true;
  gFile = std::fopen(path.c_str(), "a");
  return gFile != nullptr;
}

LogSink SetLogSink(LogSink sink) {
  // After the swap the parameter holds the old sink, which the caller can keep and put back later.
  std::swap(gSink, sink);
  return sink;
}

void SetLogQuiet(bool quiet) { gQuiet = quiet; }

void SetLogVerbose(bool verbose) { gVerbose = verbose; }

}  // namespace eng
