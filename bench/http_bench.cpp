// Icon downloads under a hostile mix of answers: the frame-loop cost of Http::Poll and of handing over the
// decoded icons (TextureDecoder::Poll), and the outcome counts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/http.h"
#include "engine/render/png.h"
#include "engine/render/texture.h"
#include "engine/render/texture_decoder.h"
#include "tests/common/http_server.h"

namespace {

// Reads the CPU clock of the calling thread alone, so work done on other threads does not show up.
// Only the difference between two readings on the same thread means anything.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

using testing_support::HttpAnswer;
using testing_support::HttpServer;
using Clock = std::chrono::steady_clock;

constexpr int kFetches = 1000;
// A fetch holds its slot until its icon has been decoded, not just downloaded, so this bounds both
// stages together.
constexpr int kInFlight = 16;
constexpr int kIconSide = 1024;  // icons larger than this are refused before decoding

// Encodes a one-colour square as PNG bytes. WritePng takes a path, so the image goes through a
// temporary file that is read back and deleted. If writing fails, the result is an empty string.
std::string IconBytes(int side, uint32_t rgba) {
  auto solid = eng::SolidTexture("icon", side, side, rgba);
  char path[] = "/tmp/tr-http-bench-XXXXXX";
  int fd = mkstemp(path);
  // mkstemp has already created the file under a unique name, put into path; the descriptor is not
  // needed because WritePng is given the path.
  if (fd >= 0) close(fd);
  std::string bytes;
  if (eng::WritePng(path, side, side, solid->rgba.data())) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    bytes = s.str();
  }
  std::remove(path);
  return bytes;
}

// One route of the server with its share of the draws and the outcome it should have. The weights
// add up to 100 and the good ones to 45, so about 450 of 1000 fetches should succeed.
struct Kind {
  const char* path;
  int weight;
  bool good;  // the icon should arrive and decode
};

// Weights in percent; the slow answers are few because each holds a slot for the whole timeout.
const Kind kKinds[] = {
    {"/icon32.png", 12, true},
    {"/icon64.png", 12, true},
    {"/icon128.png", 12, true},
    {"/icon256.png", 9, true},
    {"/too-wide.png", 3, false},
    {"/missing.png", 7, false},
    {"/slow.png", 5, false},
    {"/truncated.png", 8, false},
    {"/huge-announced.png", 5, false},
    {"/huge-chunked.png", 5, false},
    {"/huge-until-close.png", 2, false},
    {"/garbage.png", 5, false},
    {"/not-http.png", 3, false},
    {"/redirect-ftp.png", 3, false},
    {"/redirect-file.png", 3, false},
    {"/redirect-loop.png", 3, false},
    {"/redirect-chain.png", 3, false},
};

// Builds an answer for each path in kKinds, plus the hops of the redirect chain. The port is
// needed for the one absolute redirect back to this server. The fixed seed keeps the garbage the
// same from run to run.
HttpServer::Routes IconRoutes(int port) {
  std::mt19937 random(7);
  std::string garbage(4096, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  std::string huge(3 * 1024 * 1024, 'x');
  // Also the body of the slow, truncated and chained answers, so those fail because of how they
  // are delivered, not because the image is bad.
  std::string icon = IconBytes(64, 0x3388ccffu);
  std::string host = "127.0.0.1:" + std::to_string(port);
  HttpServer::Routes routes = {
      {"/icon32.png", {.body = IconBytes(32, 0xff0000ffu)}},
      {"/icon64.png", {.body = icon, .length = HttpAnswer::Length::Chunked}},
      {"/icon128.png", {.body = IconBytes(128, 0x00ff00ffu), .length = HttpAnswer::Length::None}},
      {"/icon256.png", {.body = IconBytes(256, 0x0000ffffu)}},
      {"/too-wide.png", {.body = IconBytes(kIconSide + 76, 0xffffffffu)}},
      {"/missing.png", {.status = 404, .body = "not here"}},
      {"/slow.png", {.body = icon, .delayMs = 2000}},
      {"/truncated.png", {.body = icon, .truncate = true}},
      {"/huge-announced.png", {.body = huge}},
      {"/huge-chunked.png", {.body = huge, .length = HttpAnswer::Length::Chunked}},
      {"/huge-until-close.png", {.body = huge, .length = HttpAnswer::Length::None}},
      {"/garbage.png", {.body = garbage}},
      {"/not-http.png", {.body = garbage, .raw = true}},
      {"/redirect-ftp.png", {.status = 302, .location = "ftp://" + host + "/icon32.png"}},
      {"/redirect-file.png", {.status = 302, .location = "file:///etc/passwd"}},
      {"/redirect-loop.png", {.status = 302, .location = "/redirect-loop.png"}},
      {"/redirect-chain.png", {.status = 302, .location = "/chain1"}},
  };
  // /redirect-chain.png leads to /chain1 and on to /chain5, five redirects in all. With
  // maxRedirects at 3 the valid icon at the end must stay out of reach.
  for (int i = 1; i < 5; ++i)
    routes["/chain" + std::to_string(i)] = {.status = 302, .location = "/chain" + std::to_string(i + 1)};
  routes["/chain5"] = {.body = icon};
  return routes;
}

void HttpIcons1000(benchmark::State& state) {
  HttpServer server;
  for (auto& [path, answer] : IconRoutes(server.port())) server.Route(path, answer);
  int totalWeight = 0;
  for (const Kind& k : kKinds) totalWeight += k.weight;
  const eng::HttpOptions options{.connectTimeout = 1, .totalTimeout = 1, .maxRedirects = 3};

  for (auto _ : state) {
    // Seeded afresh for each iteration, so the same sequence of paths is requested every time.
    std::mt19937 random(12345);
    eng::Http http;
    eng::TextureDecoder decoder;
    struct Fetch {
      std::shared_ptr<const eng::HttpRequest> request;
      const Kind* kind;
      // Null until the download has succeeded, and null for good if it fails.
      std::shared_ptr<const eng::DecodeJob> decoding;
    };
    std::vector<Fetch> inFlight;
    int issued = 0, succeeded = 0, failed = 0, unexpected = 0;
    int64_t frames = 0;
    double worstMs = 0, totalMs = 0, worstCpuMs = 0;
    int over2ms = 0;
    while (issued < kFetches || !inFlight.empty()) {
      // Tops the slots up before polling; the cost of Get falls outside the timed part.
      while (issued < kFetches && static_cast<int>(inFlight.size()) < kInFlight) {
        int pick = static_cast<int>(random() % static_cast<unsigned>(totalWeight));
        const Kind* kind = &kKinds[0];
        // Weighted draw: each kind passed over takes its weight off pick. A pick of 30 becomes 18,
        // then 6, which is below 12 and selects /icon128.png.
        for (const Kind& k : kKinds) {
          if (pick < k.weight) {
            kind = &k;
            break;
          }
          pick -= k.weight;
        }
        inFlight.push_back({http.Get(server.Url(kind->path), options), kind, nullptr});
        ++issued;
      }
      auto start = Clock::now();
      double cpuStart = ThreadCpuMs();
      http.Poll();
      decoder.Poll();
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      // Wall time includes being preempted on a busy machine; the thread's CPU time is the Poll's own work.
      worstCpuMs = std::max(worstCpuMs, ThreadCpuMs() - cpuStart);
      over2ms += ms > 2;
      worstMs = std::max(worstMs, ms);
      totalMs += ms;
      ++frames;
      // Moves each fetch on by one stage per frame where it can. A finished download starts a
      // decode and keeps its slot until that is done; a failed download has no decode and counts
      // as failed at once.
      std::erase_if(inFlight, [&](Fetch& f) {
        if (!f.request->done) return false;
        if (f.request->ok() && !f.decoding) f.decoding = decoder.Decode(f.request->body, f.kind->path, kIconSide);
        if (f.decoding && !f.decoding->done) return false;
        bool ok = f.decoding && f.decoding->ok();
        ++(ok ? succeeded : failed);
        // Counts mismatches both ways: a good icon that failed and a bad one that got through.
        if (ok != f.kind->good) ++unexpected;
        return true;
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the rest of the frame
    }
    state.counters["worst_poll_ms"] = worstMs;
    state.counters["worst_poll_cpu_ms"] = worstCpuMs;
    state.counters["polls_over_2ms"] = over2ms;
    state.counters["mean_poll_ms"] = totalMs / static_cast<double>(frames);
    state.counters["succeeded"] = succeeded;
    state.counters["failed"] = failed;
    state.counters["unexpected"] = unexpected;
    state.counters["frames"] = static_cast<double>(frames);
    if (unexpected) state.SkipWithError("some fetches ended other than their answer called for");
  }
}
// One iteration already covers all the fetches. Its real time includes the sleeps and the slow
// answers, so the polling cost is to be read from the counters.
BENCHMARK(HttpIcons1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
