// Plain-text log lines to stderr and the log file; tests can capture them.
#pragma once
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace eng {

// Writes one line. Numbers formatted with "{}" take their shortest form (0.9, 3, 12.5).
void LogLine(std::string_view line);

template <class... Args>
void Log(fmt::format_string<Args...> format, Args&&... args) {
  LogLine(fmt::format(format, std::forward<Args>(args)...));
}

// Also append lines to this file (empty path: stop). Returns false when the file cannot be opened.
bool SetLogFile(const std::string& path);

// A sink sees every line; returns the previous sink. Used by tests to read the log.
using LogSink = std::function<void(std::string_view)>;
LogSink SetLogSink(LogSink sink);

// Silences stderr (the sink and the file still get lines); for noisy tests and benchmarks.
void SetLogQuiet(bool quiet);

}  // namespace eng
