// Feeds bytes to the transfer code reader; a code it accepts must write back to a code that reads the same.
#include <string>
#include <string_view>

#include "game/progress/transfer_code.h"
#include "tests/fuzz/targets.h"

void FuzzTransferCode(const uint8_t* data, size_t size) {
  std::string why;
  auto progress = game::DecodeTransferCode(std::string_view(reinterpret_cast<const char*>(data), size), &why);
  if (!progress) {
    if (why.empty()) __builtin_trap();  // a refusal always says why
    return;
  }
  auto again = game::DecodeTransferCode(game::EncodeTransferCode(*progress));
  if (!again || !(*again == *progress)) __builtin_trap();
}
