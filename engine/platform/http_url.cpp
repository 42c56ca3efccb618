// Which addresses the HTTP client fetches, the same for every host's client.
#include <cctype>
#include <string>

#include "engine/platform/http.h"

namespace eng {

bool IsHttpUrl(std::string_view url) {
  size_t colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https";
}

}  // namespace eng
