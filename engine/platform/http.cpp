// HTTP GET on libcurl's multi interface: transfers move on only inside Poll, which never waits.
#include "engine/platform/http.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace eng {
namespace {

constexpr const char* kUserAgent = "TargetRange/1";
constexpr const char* kBadScheme = "not an http or https address";

void InitCurlOnce() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

// Zero would mean "no limit" to libcurl, so a tiny or negative setting still bounds the wait.
long Millis(float seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0f)); }

std::string TooLarge(size_t maxBytes) { return fmt::format("too large: over {} bytes", maxBytes); }

}  // namespace

struct Http::Impl {
  struct Transfer {
    Impl* owner = nullptr;
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    size_t maxBytes = 0;
    bool tooLarge = false;
    bool paused = false;  // out of this Poll's byte budget; libcurl holds the bytes it offered
    std::string failNow;  // set when the request fails before reaching libcurl
  };

  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers;
  size_t budget = 0;  // body bytes this Poll may still take in

  // Each answer on the way (redirects too) starts with its status line, so the length is the last answer's.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    constexpr std::string_view kLength = "content-length:";
    if (line.starts_with("http/")) {
      t->request->expected = -1;
    } else if (line.starts_with(kLength)) {
      size_t at = line.find_first_not_of(" \t", kLength.size());
      int64_t length = -1;
      if (at != std::string::npos) std::from_chars(line.data() + at, line.data() + line.size(), length);
      if (length >= 0) t->request->expected = length;
    }
    return n;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    HttpRequest& r = *t->request;
    if (n > t->maxBytes - std::min(t->maxBytes, r.body.size())) {
      t->tooLarge = true;
      return 0;  // libcurl ends the transfer with a write error
    }
    if (t->owner->budget == 0) {
      t->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    // One reservation up to the cap: growing by doubling would copy megabytes within a single Poll.
    // Untouched pages cost nothing until the bytes arrive.
    if (r.body.empty())
      r.body.reserve(r.expected >= 0 ? std::min(static_cast<size_t>(r.expected), t->maxBytes) : t->maxBytes);
    r.body.append(data, n);
    r.received = r.body.size();
    t->owner->budget -= std::min(t->owner->budget, n);
    return n;
  }

  void Release(Transfer& t) {
    if (!t.easy) return;
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  static void Finish(Transfer& t, std::string error) {
    t.request->error = std::move(error);
    t.request->done = true;
  }

  void Complete(Transfer& t, CURLcode code) {
    HttpRequest& r = *t.request;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    std::string error;
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      error = TooLarge(t.maxBytes);
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
      // Either a redirect to another scheme, or an answer that is not HTTP at all.
      error = status >= 300 && status < 400 ? kBadScheme : "not an HTTP answer";
    } else if (code != CURLE_OK) {
      error = curl_easy_strerror(code);
    } else if (status < 200 || status > 299) {
      error = fmt::format("HTTP {}", status);
    } else if (r.expected >= 0 && r.body.size() != static_cast<size_t>(r.expected)) {
      error = fmt::format("truncated: {} of {} bytes", r.body.size(), r.expected);
    }
    Release(t);
    Finish(t, std::move(error));
  }
};

Http::Http() : impl_(std::make_unique<Impl>()) {
  InitCurlOnce();
  impl_->multi = curl_multi_init();
}

Http::~Http() {
  for (auto& t : impl_->transfers) {
    impl_->Release(*t);
    Impl::Finish(*t, "cancelled");
  }
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<const HttpRequest> Http::Get(const std::string& url, const HttpOptions& options) {
  auto t = std::make_unique<Impl::Transfer>();
  t->request = std::make_shared<HttpRequest>();
  t->request->url = url;
  t->owner = impl_.get();
  t->maxBytes = options.maxBytes;
  auto request = t->request;
  if (!IsHttpUrl(url)) {
    t->failNow = kBadScheme;
  } else if (!impl_->multi || !(t->easy = curl_easy_init())) {
    t->failNow = "cannot start a transfer";
  } else {
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, static_cast<void*>(t.get()));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, options.maxRedirects)));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(options.connectTimeout));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(options.totalTimeout));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
      curl_easy_cleanup(e);
      t->easy = nullptr;
      t->failNow = "cannot start a transfer";
    }
  }
  impl_->transfers.push_back(std::move(t));
  return request;
}

void Http::Cancel(const std::shared_ptr<const HttpRequest>& request) {
  auto& all = impl_->transfers;
  auto it = std::find_if(all.begin(), all.end(), [&](auto& t) { return t->request == request; });
  if (it == all.end()) return;
  impl_->Release(**it);
  Impl::Finish(**it, "cancelled");
  all.erase(it);
}

void Http::Poll() {
  auto& all = impl_->transfers;
  for (auto& t : all)
    if (!t->failNow.empty()) Impl::Finish(*t, t->failNow);

  if (impl_->multi) {
    impl_->budget = kPollBytes;
    for (auto& t : all) {
      if (!t->paused || !t->easy) continue;
      t->paused = false;
      // Hands over the held bytes at once; if they break the size cap, the transfer ends here.
      if (CURLcode code = curl_easy_pause(t->easy, CURLPAUSE_CONT); code != CURLE_OK) impl_->Complete(*t, code);
    }
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(impl_->multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      char* owner = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &owner);
      // The message belongs to the handle, so its result is read before the handle goes.
      CURLcode code = m->data.result;
      if (owner) impl_->Complete(*reinterpret_cast<Impl::Transfer*>(owner), code);
    }
  }
  std::erase_if(all, [](auto& t) { return t->request->done; });
}

int Http::active() const { return static_cast<int>(impl_->transfers.size()); }

}  // namespace eng
