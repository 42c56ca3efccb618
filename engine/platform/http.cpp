// HTTP GET on libcurl's multi interface, driven by a thread of the downloader's own; the caller's
// requests change only inside Poll, on the caller's thread, so to the game it is one thread as before.
#include "engine/platform/http.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace eng {
namespace {

constexpr const char* kUserAgent = "TargetRange/1";
constexpr const char* kBadScheme = "not an http or https address";
constexpr const char* kCannotStart = "cannot start a transfer";
constexpr int kIdleWaitMs = 1000;  // the worker's longest sleep; a wake-up or a curl timer ends it sooner
// Out of budget, the worker looks again this often rather than being woken by Poll: a wake-up is a
// system call, and one in the frame loop may hand the frame's core to the worker.
constexpr int kStarvedWaitMs = 1;

void InitCurlOnce() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

// Zero would mean "no limit" to libcurl, so a tiny or negative setting still bounds the wait.
long Millis(float seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0f)); }

std::string TooLarge(size_t maxBytes) { return fmt::format("too large: over {} bytes", maxBytes); }

}  // namespace

struct Http::Impl {
  // One request between the two threads. The fields under `lock` are what each side tells the other;
  // the rest belongs to the worker until `finished`, and to the caller's thread after.
  struct Transfer {
    Impl* owner = nullptr;
    std::string url;
    HttpOptions options;
    CURL* easy = nullptr;
    bool tooLarge = false;
    bool paused = false;  // out of the byte budget; libcurl holds the bytes it offered
    int64_t expected = -1;
    std::string body;
    int status = 0;
    std::string error;
    // Under `lock`:
    size_t received = 0;
    int64_t shownExpected = -1;
    bool finished = false;
    bool cancelled = false;
  };

  // The caller's side of one request, in the order asked.
  struct Pending {
    std::shared_ptr<HttpRequest> request;
    std::shared_ptr<Transfer> transfer;  // null when it fails before reaching the network
    std::string failNow;
  };

  CURLM* multi = nullptr;
  std::vector<Pending> pending;  // caller's thread only
  std::thread worker;
  std::vector<std::shared_ptr<Transfer>> running;  // worker only

  std::mutex lock;
  std::vector<std::shared_ptr<Transfer>> incoming;
  size_t budget = 0;          // body bytes the worker may still take in until the next Poll
  bool starved = false;       // a transfer waits for budget
  bool cancelsWaiting = false;
  bool stop = false;

  // Each answer on the way (redirects too) starts with its status line, so the length is the last answer's.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    constexpr std::string_view kLength = "content-length:";
    if (line.starts_with("http/")) {
      t->expected = -1;
    } else if (line.starts_with(kLength)) {
      size_t at = line.find_first_not_of(" \t", kLength.size());
      int64_t length = -1;
      if (at != std::string::npos) std::from_chars(line.data() + at, line.data() + line.size(), length);
      if (length >= 0) t->expected = length;
    }
    std::lock_guard hold(t->owner->lock);
    t->shownExpected = t->expected;
    return n;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    size_t maxBytes = t->options.maxBytes;
    if (n > maxBytes - std::min(maxBytes, t->body.size())) {
      t->tooLarge = true;
      return 0;  // libcurl ends the transfer with a write error
    }
    {
      Impl& owner = *t->owner;
      std::lock_guard hold(owner.lock);
      if (owner.budget == 0) {
        t->paused = owner.starved = true;
        return CURL_WRITEFUNC_PAUSE;
      }
      owner.budget -= std::min(owner.budget, n);
      t->received += n;
    }
    // One reservation up to the cap: growing by doubling would copy megabytes.
    // Untouched pages cost nothing until the bytes arrive.
    if (t->body.empty())
      t->body.reserve(t->expected >= 0 ? std::min(static_cast<size_t>(t->expected), maxBytes) : maxBytes);
    t->body.append(data, n);
    return n;
  }

  void Release(Transfer& t) {
    if (!t.easy) return;
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  void Finish(Transfer& t, std::string error) {
    Release(t);
    t.error = std::move(error);
    std::lock_guard hold(lock);
    t.finished = true;
  }

  void Complete(Transfer& t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.status = static_cast<int>(status);
    std::string error;
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      error = TooLarge(t.options.maxBytes);
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
      // Either a redirect to another scheme, or an answer that is not HTTP at all.
      error = status >= 300 && status < 400 ? kBadScheme : "not an HTTP answer";
    } else if (code != CURLE_OK) {
      error = curl_easy_strerror(code);
    } else if (status < 200 || status > 299) {
      error = fmt::format("HTTP {}", status);
    } else if (t.expected >= 0 && t.body.size() != static_cast<size_t>(t.expected)) {
      error = fmt::format("truncated: {} of {} bytes", t.body.size(), t.expected);
    }
    Finish(t, std::move(error));
  }

  void Begin(Transfer& t) {
    const HttpOptions& options = t.options;
    CURL* e = t.easy = curl_easy_init();
    if (!e) return Finish(t, kCannotStart);
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, static_cast<void*>(&t));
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
#if LIBCURL_VERSION_NUM >= 0x075700
    // A name lookup still running when the request goes is left behind, not waited for.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      curl_easy_cleanup(e);
      t.easy = nullptr;
      return Finish(t, kCannotStart);
    }
  }

  void Work() {
    while (true) {
      std::vector<std::shared_ptr<Transfer>> fresh;
      std::vector<std::shared_ptr<Transfer>> dropped;
      bool budgetLeft = false;
      {
        std::lock_guard hold(lock);
        if (stop) break;
        fresh.swap(incoming);
        std::erase_if(fresh, [](auto& t) { return t->cancelled; });
        if (std::exchange(cancelsWaiting, false)) {
          auto gone = std::stable_partition(running.begin(), running.end(), [](auto& t) { return !t->cancelled; });
          dropped.assign(std::make_move_iterator(gone), std::make_move_iterator(running.end()));
          running.erase(gone, running.end());
        }
        budgetLeft = budget > 0;
        if (budgetLeft) starved = false;
      }
      for (auto& t : dropped) Release(*t);
      for (auto& t : fresh) {
        running.push_back(t);
        Begin(*t);
      }
      if (budgetLeft) {
        for (auto& t : running) {
          if (!t->paused || !t->easy) continue;
          t->paused = false;
          // Hands over the held bytes at once; if they break the size cap, the transfer ends here.
          if (CURLcode code = curl_easy_pause(t->easy, CURLPAUSE_CONT); code != CURLE_OK) Complete(*t, code);
        }
      }
      int active = 0;
      curl_multi_perform(multi, &active);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        char* owner = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &owner);
        // The message belongs to the handle, so its result is read before the handle goes.
        CURLcode code = m->data.result;
        if (owner) Complete(*reinterpret_cast<Transfer*>(owner), code);
      }
      std::erase_if(running, [](auto& t) { return !t->easy; });
      int waitMs = kIdleWaitMs;
      {
        std::lock_guard hold(lock);
        if (starved) waitMs = kStarvedWaitMs;
      }
      curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
    }
    for (auto& t : running) Release(*t);
    running.clear();
  }

  void Wake() {
    if (multi) curl_multi_wakeup(multi);
  }

  // The worker starts with the first request, so a run that downloads nothing has no thread for it.
  bool StartWorker() {
    if (worker.joinable()) return true;
    if (!multi) return false;
    try {
      worker = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }
};

Http::Http() : impl_(std::make_unique<Impl>()) {
  InitCurlOnce();
  impl_->multi = curl_multi_init();
}

Http::~Http() {
  if (impl_->worker.joinable()) {
    {
      std::lock_guard hold(impl_->lock);
      impl_->stop = true;
    }
    impl_->Wake();
    impl_->worker.join();
  }
  for (auto& p : impl_->pending) {
    p.request->done = true;
    p.request->error = "cancelled";
  }
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<const HttpRequest> Http::Get(const std::string& url, const HttpOptions& options) {
  Impl::Pending p;
  p.request = std::make_shared<HttpRequest>();
  p.request->url = url;
  if (!IsHttpUrl(url)) {
    p.failNow = kBadScheme;
  } else if (!impl_->StartWorker()) {
    p.failNow = kCannotStart;
  } else {
    p.transfer = std::make_shared<Impl::Transfer>();
    p.transfer->owner = impl_.get();
    p.transfer->url = url;
    p.transfer->options = options;
    {
      std::lock_guard hold(impl_->lock);
      impl_->incoming.push_back(p.transfer);
    }
    impl_->Wake();
  }
  impl_->pending.push_back(p);
  return p.request;
}

void Http::Cancel(const std::shared_ptr<const HttpRequest>& request) {
  auto& all = impl_->pending;
  auto it = std::find_if(all.begin(), all.end(), [&](auto& p) { return p.request == request; });
  if (it == all.end()) return;
  it->request->done = true;
  it->request->error = "cancelled";
  if (it->transfer) {
    {
      std::lock_guard hold(impl_->lock);
      it->transfer->cancelled = impl_->cancelsWaiting = true;
    }
    impl_->Wake();
  }
  all.erase(it);
}

void Http::Poll() {
  for (Impl::Pending& p : impl_->pending) {
    if (p.transfer) continue;
    p.request->error = p.failNow;
    p.request->done = true;
  }
  // The frame never waits for the worker: while it holds the lock, what it has is handed over next time.
  std::unique_lock hold(impl_->lock, std::try_to_lock);
  if (hold.owns_lock()) {
    // A fresh budget each Poll, so however fast the network, downloads take in a bounded amount a frame.
    impl_->budget = kPollBytes;
    for (Impl::Pending& p : impl_->pending) {
      if (!p.transfer) continue;
      HttpRequest& r = *p.request;
      Impl::Transfer& t = *p.transfer;
      r.received = t.received;
      r.expected = t.shownExpected;
      if (!t.finished) continue;
      r.status = t.status;
      r.error = std::move(t.error);
      r.body = std::move(t.body);
      r.received = r.body.size();
      r.done = true;
    }
    hold.unlock();
  }
  std::erase_if(impl_->pending, [](auto& p) { return p.request->done; });
}

int Http::active() const { return static_cast<int>(impl_->pending.size()); }

}  // namespace eng
