// Replays a fuzz target's corpus as an ordinary test, so every input that once crashed stays fixed.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/common/support.h"

// Runs every file of corpus/<target>/ through `fuzz`; returns how many there were.
inline int ReplayCorpus(const std::string& target, void (*fuzz)(const uint8_t*, size_t)) {
  testing_support::LogCapture quiet;
  int count = 0;
  for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TR_FUZZ_CORPUS_DIR) / target)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    SCOPED_TRACE(entry.path().filename().string());
    fuzz(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++count;
  }
  return count;
}
