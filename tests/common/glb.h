// Taking a binary glTF file apart into its JSON and its binary chunk and putting it back, so tests can build
// small models and change real ones.
#pragma once
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace testing_support {

struct GlbChunks {
  nlohmann::json json;
  std::string bin;
};

inline uint32_t ReadU32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

inline std::optional<GlbChunks> SplitGlb(std::string_view bytes) {
  if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF") return std::nullopt;
  uint32_t jsonLength = ReadU32(bytes, 12);
  if (20 + size_t(jsonLength) > bytes.size()) return std::nullopt;
  GlbChunks out;
  out.json = nlohmann::json::parse(bytes.substr(20, jsonLength));
  size_t at = 20 + jsonLength;
  if (at + 8 <= bytes.size()) {
    uint32_t binLength = ReadU32(bytes, at);
    out.bin = std::string(bytes.substr(at + 8, binLength));
  }
  return out;
}

inline std::string JoinGlb(const nlohmann::json& json, std::string bin) {
  std::string text = json.dump();
  while (text.size() % 4) text += ' ';
  while (bin.size() % 4) bin += '\0';
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  uint32_t total = uint32_t(12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size()));
  std::string out = "glTF" + u32(2) + u32(total) + u32(uint32_t(text.size())) + "JSON" + text;
  if (!bin.empty()) out += u32(uint32_t(bin.size())) + std::string("BIN\0", 4) + bin;
  return out;
}

}  // namespace testing_support
