// Feeds bytes to the promoted address list reader, and each address (and the bytes themselves) to the
// package-id rule and the store links built from it.
#include <string>
#include <string_view>

#include "game/promotion/promo_icon.h"
#include "kits/ads/ads.h"
#include "tests/fuzz/targets.h"

namespace {
void CheckAddress(std::string_view address) {
  auto id = game::IconPackageId(address);
  if (!id) return;
  if (!kit::IsPackageId(*id, 1)) __builtin_trap();
  for (auto platform : {eng::PlatformKind::Android, eng::PlatformKind::Desktop, eng::PlatformKind::Web})
    if (game::StoreLink(platform, *id).empty()) __builtin_trap();
}
}  // namespace

void FuzzPromotion(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckAddress(text);
  (void)kit::EncodeForLink(text);
  auto list = kit::ParsePromoList(text, "fuzz.json");
  if (!list) return;
  for (const std::string& address : *list) CheckAddress(address);
}
