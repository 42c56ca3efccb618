// HTTP GET polled once a frame, on libcurl's multi interface natively and the browser's fetch in a page:
// a request never blocks the frame loop.
// Only http and https, on redirects too; bounded time, redirects and size. Failures are errors with
// their reason, never an empty success.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// An address with the http or https scheme (in any case): the only ones Get will fetch.
bool IsHttpUrl(std::string_view url);

struct HttpOptions {
  float connectTimeout = 5;         // seconds to get a connection
  float totalTimeout = 10;          // seconds for the whole answer
  int maxRedirects = 3;
  size_t maxBytes = 2 * 1024 * 1024;  // a longer body (announced or received) fails the request
};

// One request as its caller sees it; the Http fills it in while polling.
struct HttpRequest {
  std::string url;
  bool done = false;     // finished, well or not
  int status = 0;        // HTTP status of the last answer; 0 when none came
  std::string error;     // why it failed; empty on success
  std::string body;      // the bytes received (only whole on success)
  size_t received = 0;   // bytes so far
  int64_t expected = -1; // announced length, -1 when not announced

  bool ok() const { return done && error.empty(); }  // done, 2xx, whole and within the size cap
};

class Http {
 public:
  // Body bytes taken in between two Polls over all requests, so a big or hostile answer spreads over
  // frames and downloads take a bounded share of the machine.
  static constexpr size_t kPollBytes = 256 * 1024;

  Http();
  ~Http();  // cancels what is running
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // Starts a GET; a url that is not http or https fails at the next Poll without any network.
  std::shared_ptr<const HttpRequest> Get(const std::string& url, const HttpOptions& options = {});
  // Stops it; a cancelled request ends done with the error "cancelled".
  void Cancel(const std::shared_ptr<const HttpRequest>& request);
  // Moves transfers on and finishes what ended. Never waits for the network.
  void Poll();
  int active() const;  // requests not done yet

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
