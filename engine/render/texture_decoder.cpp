// A worker thread and two small locked queues: pictures in, decoded pixels out.
#include "engine/render/texture_decoder.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace eng {

struct TextureDecoder::Impl {
  struct Work {
    std::shared_ptr<DecodeJob> job;
    std::string bytes;
    int maxSide = 0;
    // Set by whoever decodes; read by Poll once `finished`.
    std::shared_ptr<Texture> texture;
    std::string error;
    bool finished = false;  // under `lock`
  };

  std::vector<std::shared_ptr<Work>> pending;  // the caller's thread only, in the order asked
  std::thread worker;
  bool noThreads = false;  // a build without them decodes in Poll

  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::shared_ptr<Work>> queue;
  bool stop = false;

  static void Run(Work& w) {
    auto decoded = DecodeTexture(w.bytes, w.job->name, w.maxSide);
    if (decoded)
      w.texture = std::move(*decoded);
    else
      w.error = decoded.error();
    w.bytes = {};
  }

  void Loop() {
    std::unique_lock hold(lock);
    while (true) {
      wake.wait(hold, [this] { return stop || !queue.empty(); });
      if (stop) return;
      std::shared_ptr<Impl::Work> w = std::move(queue.front());
      queue.pop_front();
      hold.unlock();
      Run(*w);
      hold.lock();
      w->finished = true;
    }
  }

  // The thread starts with the first picture, so a run that decodes nothing later has none.
  bool StartWorker() {
    if (worker.joinable()) return true;
    if (noThreads) return false;
    try {
      worker = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
      noThreads = true;
    }
    return !noThreads;
  }
};

TextureDecoder::TextureDecoder() : impl_(std::make_unique<Impl>()) {}

TextureDecoder::~TextureDecoder() {
  if (impl_->worker.joinable()) {
    {
      std::lock_guard hold(impl_->lock);
      impl_->stop = true;
    }
    impl_->wake.notify_one();
    impl_->worker.join();
  }
  for (auto& w : impl_->pending) {
    w->job->done = true;
    w->job->error = "cancelled";
  }
}

std::shared_ptr<const DecodeJob> TextureDecoder::Decode(std::string bytes, std::string name, int maxSide) {
  auto w = std::make_shared<Impl::Work>();
  w->job = std::make_shared<DecodeJob>();
  w->job->name = std::move(name);
  w->bytes = std::move(bytes);
  w->maxSide = maxSide;
  impl_->pending.push_back(w);
  if (impl_->StartWorker()) {
    {
      std::lock_guard hold(impl_->lock);
      impl_->queue.push_back(w);
    }
    impl_->wake.notify_one();
  }
  return w->job;
}

void TextureDecoder::Poll() {
  auto& all = impl_->pending;
  if (impl_->noThreads && !all.empty()) {
    Impl::Run(*all.front());
    all.front()->finished = true;
  }
  // The frame never waits for the worker: while it holds the lock, what it has is handed over next time.
  if (std::unique_lock hold(impl_->lock, std::try_to_lock); hold.owns_lock()) {
    for (auto& w : all) {
      if (!w->finished) continue;
      w->job->texture = std::move(w->texture);
      w->job->error = std::move(w->error);
      w->job->done = true;
    }
  }
  std::erase_if(all, [](auto& w) { return w->job->done; });
}

int TextureDecoder::active() const { return static_cast<int>(impl_->pending.size()); }

}  // namespace eng
