// HTTP GET on the browser's fetch. The browser calls back between frames; answers are handed to their
// requests only inside Poll, as natively. Redirects are the browser's to follow (it allows them within
// the page's cross-origin rules); time and size stay capped here.
#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/http.h"

namespace eng {

struct Http::Impl {
  struct Transfer {
    std::shared_ptr<HttpRequest> request;
    emscripten_fetch_t* fetch = nullptr;  // null once the browser is done with it
    size_t maxBytes = 0;
    bool ended = false;  // the browser answered; handed over at the next Poll
    int status = 0;
    std::string body;
    std::string error;
  };
  std::vector<std::unique_ptr<Transfer>> transfers;

  // Forgets the browser's side: a fetch closed while running reports an error, which must find no transfer.
  static void Close(Transfer& t) {
    if (!t.fetch) return;
    emscripten_fetch_t* f = std::exchange(t.fetch, nullptr);
    f->userData = nullptr;
    emscripten_fetch_close(f);
  }

  static void End(emscripten_fetch_t* f, bool success) {
    auto* t = static_cast<Transfer*>(f->userData);
    if (!t) return;
    t->ended = true;
    t->status = f->status;
    if (success && f->status >= 200 && f->status < 300) {
      if (f->numBytes > t->maxBytes) t->error = fmt::format("too large: over {} bytes", t->maxBytes);
      else t->body.assign(f->data, static_cast<size_t>(f->numBytes));
    } else if (f->status == 0) {
      t->error = "no answer (network, timeout or cross-origin refusal)";
    } else {
      t->error = fmt::format("HTTP status {}", f->status);
    }
    Close(*t);
  }
  static void OnSuccess(emscripten_fetch_t* f) { End(f, true); }
  static void OnError(emscripten_fetch_t* f) { End(f, false); }
  static void OnProgress(emscripten_fetch_t* f) {
    auto* t = static_cast<Transfer*>(f->userData);
    if (!t || (f->totalBytes <= t->maxBytes && f->dataOffset + f->numBytes <= t->maxBytes)) return;
    t->ended = true;
    t->error = fmt::format("too large: over {} bytes", t->maxBytes);
    Close(*t);
  }
};

Http::Http() : impl_(std::make_unique<Impl>()) {}

Http::~Http() {
  for (auto& t : impl_->transfers) {
    Impl::Close(*t);
    t->request->done = true;
    t->request->error = "cancelled";
  }
}

std::shared_ptr<const HttpRequest> Http::Get(const std::string& url, const HttpOptions& options) {
  auto t = std::make_unique<Impl::Transfer>();
  t->request = std::make_shared<HttpRequest>();
  t->request->url = url;
  t->maxBytes = options.maxBytes;
  if (!IsHttpUrl(url)) {
    t->ended = true;
    t->error = "not an http or https address";
  } else {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.0f, options.totalTimeout * 1000.0f));
    attr.userData = t.get();
    attr.onsuccess = &Impl::OnSuccess;
    attr.onerror = &Impl::OnError;
    attr.onprogress = &Impl::OnProgress;
    t->fetch = emscripten_fetch(&attr, url.c_str());
    if (!t->fetch) {
      t->ended = true;
      t->error = "cannot start a transfer";
    }
  }
  auto request = t->request;
  impl_->transfers.push_back(std::move(t));
  return request;
}

void Http::Cancel(const std::shared_ptr<const HttpRequest>& request) {
  auto& all = impl_->transfers;
  auto it = std::find_if(all.begin(), all.end(), [&](auto& t) { return t->request == request; });
  if (it == all.end()) return;
  Impl::Close(**it);
  (*it)->request->done = true;
  (*it)->request->error = "cancelled";
  all.erase(it);
}

void Http::Poll() {
  for (auto& t : impl_->transfers) {
    if (!t->ended) continue;
    HttpRequest& r = *t->request;
    r.status = t->status;
    r.error = std::move(t->error);
    if (r.error.empty()) r.body = std::move(t->body);
    r.received = r.body.size();
    r.done = true;
  }
  std::erase_if(impl_->transfers, [](auto& t) { return t->request->done; });
}

int Http::active() const { return static_cast<int>(impl_->transfers.size()); }

}  // namespace eng
