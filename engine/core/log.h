// Plain-text log lines to stderr and the log file; tests can capture them.
#pragma once
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace eng {

// Debug lines (the game's own chatter) reach the file and the sink; stderr shows them only when verbose.
enum class LogLevel { Debug, Warning, Error };

// Writes one line. Numbers formatted with "{}" take their shortest form (0.9, 3, 12.5).
void LogLine(std::string_view line, LogLevel level = LogLevel::Debug);

template <class... Args>
void Log(fmt::format_string<Args...> format, Args&&... args) {
  LogLine(fmt::format(format, std::forward<Args>(args)...), LogLevel::Debug);
}

// Something is wrong but the game goes on: missing content, a failed write, a refused call.
template <class... Args>
void LogWarning(fmt::format_string<Args...> format, Args&&... args) {
  LogLine(fmt::format(format, std::forward<Args>(args)...), LogLevel::Warning);
}

template <class... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
  LogLine(fmt::format(format, std::forward<Args>(args)...), LogLevel::Error);
}

// Also append lines to this file (empty path: stop). Returns false when the file cannot be opened.
bool SetLogFile(const std::string& path);

// A sink sees every line; returns the previous sink. Used by tests to read the log.
using LogSink = std::function<void(std::string_view)>;
LogSink SetLogSink(LogSink sink);

// Silences stderr (the sink and the file still get lines); for noisy tests and benchmarks.
void SetLogQuiet(bool quiet);

// Shows debug lines on stderr too (--verbose).
void SetLogVerbose(bool verbose);

}  // namespace eng
