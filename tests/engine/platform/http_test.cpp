// HTTP GET against a loopback server: answers, their failures, limits, redirects, cancelling, and a Poll
// that never waits.
#include "engine/platform/http.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/app.h"
#include "tests/common/http_server.h"
#include "tests/common/support.h"

namespace {

using namespace std::chrono_literals;
using testing_support::HttpAnswer;
using testing_support::HttpServer;
using RequestPtr = std::shared_ptr<const eng::HttpRequest>;
using Length = HttpAnswer::Length;

// Only a guard against a hang: every wait here ends well before it.
constexpr auto kDeadline = 20s;

// Runs Poll on the calling thread until the predicate holds, and returns false once the deadline
// has passed. The predicate is tested before the first Poll, so a condition that already holds
// costs no Poll, and it runs exactly once between two Polls, which lets a caller measure what a
// single Poll did.
template <class Pred>
bool PollUntil(eng::Http& http, Pred done) {
  auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    http.Poll();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// True means only that the request ended, whether well or badly; callers still have to look at
// ok() or error.
bool Wait(eng::Http& http, const RequestPtr& r) {
  return PollUntil(http, [&] { return r->done; });
}

// Repeats the alphabet, so Pattern(28) ends in "ab". The content depends only on the length, which
// lets a test rebuild the expected body, and a lost or doubled piece shows up unless its length is
// a multiple of 26.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

TEST(HttpTest, SuccessCarriesStatusBodyAndProgress) {
  std::string body = Pattern(1000);
  // The server sends 400 of the 1000 bytes and keeps the rest until Release, which gives the test
  // a steady half-finished state to look at.
  HttpServer server({{"/icon.png", {.body = body, .holdAfter = 400}}});
  eng::Http http;
  RequestPtr r = http.Get(server.Url("/icon.png"));
  EXPECT_EQ(r->url, server.Url("/icon.png"));
  EXPECT_EQ(http.active(), 1);

  // Waiting for at least 400 and then checking for exactly 400 catches a server or a client that
  // lets more through. The expected total is already known here because the length was announced.
  ASSERT_TRUE(PollUntil(http, [&] { return r->received >= 400; }));
  EXPECT_EQ(r->received, 400u) << "the server holds the rest back";
  EXPECT_EQ(r->expected, 1000);
  EXPECT_FALSE(r->done);
  EXPECT_FALSE(r->ok());

  server.Release();
  ASSERT_TRUE(Wait(http, r));
  EXPECT_TRUE(r->ok()) << r->error;
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, body);
  EXPECT_EQ(r->received, 1000u);
  EXPECT_EQ(http.active(), 0);
  EXPECT_NE(server.LastRequest("/icon.png").find("User-Agent: TargetRange/1"), std::string::npos)
      << server.LastRequest("/icon.png");
}

TEST(HttpTest, AnswersEndWholeOrWithTheirReason) {
  // One answer from the server and how the request must end. The error is matched as a part of the
  // message, so a row may name just the telling words of a longer text.
  struct Row {
    const char* name;
    HttpAnswer answer;
    size_t maxBytes;
    const char* error;  // empty: a whole success
    int status;
  };
  // The caps in the rows lie right around this size: 5000 still succeeds, while 4999 fails by a
  // single byte.
  const std::string big = Pattern(5000);
  const std::vector<Row> rows = {
      {"announced length", {.body = big}, 1 << 20, "", 200},
      {"chunked", {.body = Pattern(100000), .length = Length::Chunked}, 1 << 20, "", 200},
      {"until close", {.body = big, .length = Length::None}, 1 << 20, "", 200},
      {"no content", {.status = 204}, 1 << 20, "", 204},
      {"exactly at the cap", {.body = big}, 5000, "", 200},
      {"exactly at the cap, until close", {.body = big, .length = Length::None}, 5000, "", 200},
      {"not found", {.status = 404, .body = "missing"}, 1 << 20, "HTTP 404", 404},
      {"server error", {.status = 500, .body = "oops"}, 1 << 20, "HTTP 500", 500},
      {"redirect without a place", {.status = 302}, 1 << 20, "HTTP 302", 302},
      {"not http at all", {.body = "\x89PNG\r\n\x1a\n garbage", .raw = true}, 1 << 20, "not an HTTP answer", 0},
      {"cut short", {.body = big, .truncate = true}, 1 << 20, "partial", 200},
      {"cut short, chunked", {.body = big, .length = Length::Chunked, .truncate = true}, 1 << 20, "partial", 200},
      {"over the cap, announced", {.body = big}, 4999, "too large: over 4999 bytes", 200},
      {"over the cap, chunked", {.body = big, .length = Length::Chunked}, 1000, "too large: over 1000 bytes", 200},
      {"over the cap, until close", {.body = big, .length = Length::None}, 1000, "too large: over 1000 bytes", 200},
  };
  HttpServer server;
  // One downloader serves the whole table, so a row that fails must leave it fit for the row after
  // it.
  eng::Http http;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    std::string path = "/" + std::to_string(i);
    server.Route(path, row.answer);
    RequestPtr r = http.Get(server.Url(path), {.maxBytes = row.maxBytes});
    ASSERT_TRUE(Wait(http, r));
    EXPECT_EQ(r->status, row.status);
    // Holds for failed rows as well: an answer that goes over the cap must not leave more than the
    // cap in the body.
    EXPECT_LE(r->body.size(), row.maxBytes);
    if (*row.error == '\0') {
      EXPECT_TRUE(r->ok()) << r->error;
      EXPECT_EQ(r->body, row.answer.body);
    } else {
      EXPECT_FALSE(r->ok());
      EXPECT_NE(r->error.find(row.error), std::string::npos) << r->error;
    }
  }
}

TEST(HttpTest, BigBodiesSpreadOverPolls) {
  // Below the 1 << 20 cap (1048576) by 45573 bytes, so the first three rows succeed, and well
  // above the 600000 of the last two.
  const std::string body = Pattern(1000003);
  struct Row {
    Length length;
    size_t maxBytes;
    bool ok;
  };
  const Row rows[] = {
      {Length::Announced, 1 << 20, true}, {Length::Chunked, 1 << 20, true}, {Length::None, 1 << 20, true},
      // Announced lengths fail at the headers; these two find out part way, after some polls.
      {Length::Chunked, 600000, false},   {Length::None, 600000, false},
  };
  HttpServer server;
  eng::Http http;
  for (const Row& row : rows) {
    SCOPED_TRACE(fmt::format("length {}, cap {}", static_cast<int>(row.length), row.maxBytes));
    server.Route("/big", {.body = body, .length = row.length});
    RequestPtr r = http.Get(server.Url("/big"), {.maxBytes = row.maxBytes});
    size_t before = 0, largestStep = 0;
    // The predicate runs once between Polls, so the growth since its last run is what one Poll
    // handed over. If received went from 300000 to 500000, the step would be 200000. The last step
    // counts too, since it is recorded before done is returned.
    ASSERT_TRUE(PollUntil(http, [&] {
      largestStep = std::max(largestStep, r->received - before);
      before = r->received;
      return r->done;
    }));
    if (row.ok) {
      EXPECT_TRUE(r->ok()) << r->error;
      EXPECT_EQ(r->body, body);
    } else {
      EXPECT_EQ(r->error, "too large: over 600000 bytes");
      EXPECT_LE(r->body.size(), row.maxBytes);
    }
    // Past the budget only the read that crossed it and the bytes libcurl held back come in.
    EXPECT_LE(largestStep, eng::Http::kPollBytes + 64 * 1024);
  }
}

// Covers both places where an answer can stall, before the headers and within the body. The total
// timeout must end either one, even though some bytes have already arrived in the second.
TEST(HttpTest, SlowAnswersFailAtTheTotalTimeout) {
  struct Row {
    const char* name;
    HttpAnswer answer;
  };
  const Row rows[] = {
      {"silent before the headers", {.body = "late", .delayMs = 30000}},
      {"stalled in the body", {.body = Pattern(1000), .holdAfter = 10}},
  };
  HttpServer server;
  eng::Http http;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both rows share the path, so the new answer has to be in place before the Get below asks for
    // it.
    server.Route("/slow", row.answer);
    // The 10 s bound leaves a slow machine plenty of room over the 0.3 s timeout, yet stays below
    // the 30 s delay of the silent server, so waiting for the answer cannot pass for a timeout.
    auto start = std::chrono::steady_clock::now();
    RequestPtr r = http.Get(server.Url("/slow"), {.totalTimeout = 0.3f});
    ASSERT_TRUE(Wait(http, r));
    // Bounded by the timeout, not by the server, which would take far longer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_FALSE(r->ok());
    EXPECT_NE(r->error.find("Timeout"), std::string::npos) << r->error;
  }
}

TEST(HttpTest, RedirectsAreFollowedUpToTheLimit) {
  HttpServer server;
  // Redirect answers carry a body of their own, which must never reach the result.
  auto hop = [&](const std::string& to) { return HttpAnswer{.status = 302, .body = "moved", .location = to}; };
  // The hops form a chain: /hop4 to /hop3 to /hop2 to /hop1 to /end. The number in a name is thus
  // the count of redirects it needs, so /hop3 succeeds with a limit of 3 and /hop4 fails with it.
  // The locations mix full addresses and bare paths, and both must resolve.
  server.Route("/end", {.body = "the end"});
  server.Route("/hop1", hop("/end"));
  server.Route("/hop2", hop(server.Url("/hop1")));
  server.Route("/hop3", {.status = 301, .body = "moved", .location = "/hop2"});
  server.Route("/hop4", hop("/hop3"));
  server.Route("/loop", hop("/loop"));
  struct Row {
    const char* path;
    int maxRedirects;
    bool ok;
  };
  const Row rows[] = {
      {"/hop1", 0, false}, {"/hop1", 1, true}, {"/hop3", 3, true}, {"/hop4", 3, false}, {"/loop", 3, false},
  };
  eng::Http http;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path) + " with " + std::to_string(row.maxRedirects));
    // A limit of 0 means that the first redirect already fails the request, as the first row
    // shows.
    RequestPtr r = http.Get(server.Url(row.path), {.maxRedirects = row.maxRedirects});
    ASSERT_TRUE(Wait(http, r));
    EXPECT_EQ(r->ok(), row.ok) << r->error;
    if (row.ok) {
      EXPECT_EQ(r->body, "the end");
      EXPECT_EQ(r->status, 200);
    } else {
      EXPECT_NE(r->error.find("redirect"), std::string::npos) << r->error;
    }
  }
  EXPECT_EQ(server.Requests("/loop"), 4) << "the first ask and three redirects, then it stops";
}

TEST(HttpTest, RedirectsToOtherSchemesAreRefused) {
  HttpServer server;
  // The refused targets name this same server where they can, so a client that did follow one
  // would show up in its counts of connections and requests.
  std::string host = "127.0.0.1:" + std::to_string(server.port());
  const std::string targets[] = {
      "ftp://" + host + "/secret", "FTP://" + host + "/secret", "gopher://" + host + "/secret",
      "dict://" + host + "/secret", "file:///etc/passwd", "FILE:///etc/passwd",
  };
  eng::Http http;
  for (size_t i = 0; i < std::size(targets); ++i) {
    SCOPED_TRACE(targets[i]);
    std::string path = "/evil" + std::to_string(i);
    server.Route(path, {.status = 302, .location = targets[i]});
    // Taken before the request because the count keeps growing over the loop. The check below
    // expects one new connection for the first ask and no second one for the target.
    int connectionsBefore = server.Connections();
    RequestPtr r = http.Get(server.Url(path));
    ASSERT_TRUE(Wait(http, r));
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->error, "not an http or https address");
    // Looks for text that a password file normally holds, in case the file target was read after
    // all.
    EXPECT_EQ(r->body.find("root:"), std::string::npos);
    EXPECT_EQ(server.Connections(), connectionsBefore + 1) << "nothing but the first ask reached the server";
  }
  EXPECT_EQ(server.Requests("/secret"), 0);
}

TEST(HttpTest, NonHttpUrlsFailAtTheNextPollWithoutNetwork) {
  HttpServer server({{"/x", {.body = "reachable"}}});
  std::string host = "127.0.0.1:" + std::to_string(server.port());
  // Beside other schemes, the list has near misses: no scheme, an empty string, a single slash, a
  // longer scheme name and a leading space. They must be refused, not repaired, although several
  // would lead to a server that answers.
  const std::string urls[] = {
      "ftp://" + host + "/x",  "file:///etc/passwd", "FiLe:///etc/passwd", "gopher://" + host + "/x",
      host + "/x",             "",                   "javascript:alert(1)", "http:/" + host + "/x",
      "httpx://" + host + "/x", " http://" + host + "/x",
  };
  eng::Http http;
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    RequestPtr r = http.Get(url);
    // Get itself does not report the refusal. The request counts as active until the next Poll, so
    // callers see a bad address end the same way as a failed transfer.
    EXPECT_FALSE(r->done);
    EXPECT_EQ(http.active(), 1);
    http.Poll();
    EXPECT_TRUE(r->done);
    EXPECT_EQ(r->error, "not an http or https address");
    EXPECT_EQ(r->status, 0);
    EXPECT_TRUE(r->body.empty());
    EXPECT_EQ(http.active(), 0);
  }
  EXPECT_EQ(server.Connections(), 0);

  // The scheme is compared without regard to case, so these reach the server, while "FiLe" above
  // is still refused.
  for (const char* scheme : {"HTTP", "Http"}) {
    SCOPED_TRACE(scheme);
    RequestPtr r = http.Get(std::string(scheme) + "://" + host + "/x");
    ASSERT_TRUE(Wait(http, r));
    EXPECT_TRUE(r->ok()) << r->error;
    EXPECT_EQ(r->body, "reachable");
  }
}

TEST(HttpTest, CancelEndsTheRequestAtOnce) {
  HttpServer server({{"/held", {.body = Pattern(100), .holdAfter = 10}}, {"/ok", {.body = "fine"}}});
  eng::Http http;
  RequestPtr held = http.Get(server.Url("/held"));
  // Waits until the first 10 bytes are in, so the cancel strikes a transfer that is truly under
  // way.
  ASSERT_TRUE(PollUntil(http, [&] { return held->received == 10; }));
  RequestPtr unsent = http.Get("ftp://example.invalid/x");  // would fail at the next Poll

  for (const RequestPtr& r : {held, unsent}) {
    // The checks follow with no Poll between: Cancel changes the request itself, for the running
    // transfer as well as the one that has not been looked at yet.
    http.Cancel(r);
    EXPECT_TRUE(r->done);
    EXPECT_EQ(r->error, "cancelled");
  }
  EXPECT_EQ(http.active(), 0);
  // Frees the server to send the remaining 90 bytes. The Poll after it must not turn the cancelled
  // request into a success.
  server.Release();
  http.Poll();
  EXPECT_EQ(held->error, "cancelled") << "nothing more comes after a cancel";

  RequestPtr finished = http.Get(server.Url("/ok"));
  ASSERT_TRUE(Wait(http, finished));
  // Cancelling a finished request, an already cancelled one or null changes nothing.
  http.Cancel(finished);
  http.Cancel(held);
  http.Cancel(nullptr);
  EXPECT_TRUE(finished->ok()) << "a finished request stays as it ended";
  EXPECT_EQ(held->error, "cancelled");
}

TEST(HttpTest, DestroyingTheDownloaderCancelsWhatRuns) {
  HttpServer server({{"/held", {.body = Pattern(100), .holdAfter = 0}}});
  // Declared outside the block because the shared pointer has to outlive the downloader for its
  // end state to be read.
  RequestPtr r;
  {
    eng::Http http;
    r = http.Get(server.Url("/held"));
    // Without this wait the downloader could go before the transfer had started, and the test
    // would no longer cover a running one.
    ASSERT_TRUE(PollUntil(http, [&] { return server.Requests("/held") == 1; }));
  }
  EXPECT_TRUE(r->done);
  EXPECT_EQ(r->error, "cancelled");
}

TEST(HttpTest, ManyRequestsAtOnce) {
  HttpServer server;
  constexpr int kCount = 64;
  // Sizes run from 1 byte to 1 + 63 * 997 = 62812 bytes and differ for each path, so a body
  // delivered to the wrong request cannot match.
  for (int i = 0; i < kCount; ++i) server.Route("/n" + std::to_string(i), {.body = Pattern(1 + i * 997)});
  eng::Http http;
  std::vector<RequestPtr> requests;
  for (int i = 0; i < kCount; ++i) requests.push_back(http.Get(server.Url("/n" + std::to_string(i))));
  // No Poll has run yet, so none can have been handed over and the count is exact however fast the
  // transfers are.
  EXPECT_EQ(http.active(), kCount);
  ASSERT_TRUE(PollUntil(http, [&] { return http.active() == 0; }));
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(requests[i]->ok()) << requests[i]->error;
    EXPECT_EQ(requests[i]->body, Pattern(1 + i * 997));
    EXPECT_EQ(server.Requests("/n" + std::to_string(i)), 1);
  }
}

TEST(HttpTest, PollNeverWaitsForTheNetwork) {
  struct Row {
    const char* name;
    HttpAnswer answer;
  };
  const Row rows[] = {
      {"server silent", {.body = "late", .delayMs = 60000}},
      {"server stalled mid-body", {.body = Pattern(1000), .holdAfter = 500}},
  };
  HttpServer server;
  eng::Http http;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    server.Route("/wait", row.answer);
    // The path is used by both rows, so the wait below looks for a rise over this count, not for a
    // fixed number.
    int before = server.Requests("/wait");
    RequestPtr r = http.Get(server.Url("/wait"));
    ASSERT_TRUE(PollUntil(http, [&] { return server.Requests("/wait") > before; }));
    // Each call comes back while the answer is still outstanding: none of them sat waiting for it.
    for (int i = 0; i < 5; ++i) {
      http.Poll();
      EXPECT_FALSE(r->done) << r->error;
    }
    // Ends the stalled transfer so that it does not run on beside the next row's request.
    http.Cancel(r);
  }
}

TEST(HttpTest, TheAppPollsOnceAFrame) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  eng::App app(eng::AppOptions{.headless = true, .dataDir = dir.path(), .assetsDir = TR_TEST_ASSETS_DIR});
  ASSERT_TRUE(app.Start());
  // A refused address ends at the next Poll without any network, so a single RunFrame is enough to
  // show that the app polls.
  RequestPtr r = app.http().Get("file:///etc/passwd");
  EXPECT_FALSE(r->done);
  app.RunFrame();
  EXPECT_TRUE(r->done);
  EXPECT_EQ(r->error, "not an http or https address");
}

// The transfers run on the downloader's own thread; the caller sees a request change only in Poll.
TEST(HttpTest, RequestsChangeOnlyInsidePoll) {
  HttpServer server({{"/empty", {.status = 204}}, {"/ok", {.body = "fine"}}});
  eng::Http http;
  RequestPtr empty = http.Get(server.Url("/empty"));
  RequestPtr ok = http.Get(server.Url("/ok"));
  auto end = std::chrono::steady_clock::now() + kDeadline;
  // Runs no Poll while it waits for both asks to arrive, since a Poll could hand over the results
  // too early for the checks below.
  while (server.Requests("/empty") + server.Requests("/ok") < 2 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(1ms);
  // Gives the worker time to end the transfers. If it were too slow, the checks would still pass;
  // they would just prove less.
  std::this_thread::sleep_for(50ms);
  for (const RequestPtr& r : {empty, ok}) {
    EXPECT_FALSE(r->done);
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(r->received, 0u);
  }
  EXPECT_EQ(http.active(), 2);
  ASSERT_TRUE(PollUntil(http, [&] { return http.active() == 0; }));
  EXPECT_EQ(empty->status, 204);
  EXPECT_TRUE(ok->ok()) << ok->error;
  EXPECT_EQ(ok->body, "fine");
}

// Cancelling at every moment of a request's life (waiting to start, in flight, ended on the worker but
// not handed over yet, handed over), then destroying the downloader with transfers still running.
TEST(HttpTest, CancellingAndGoingUnderLoadStayConsistent) {
  const std::string big = Pattern(700000);
  HttpServer server({
      {"/small", {.body = "small"}},
      {"/empty", {.status = 204}},
      {"/big", {.body = big, .length = Length::Chunked}},
      {"/held", {.body = Pattern(100), .holdAfter = 10}},
      {"/silent", {.body = "late", .delayMs = 30000}},
      {"/missing", {.status = 404}},
      {"/hop", {.status = 302, .location = "/small"}},
  });
  const char* paths[] = {"/small", "/empty", "/big", "/held", "/silent", "/missing", "/hop"};
  // The fixed seed repeats the same sequence of choices on each run, though the timing of the
  // transfers still varies.
  std::mt19937 random(99);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    // Keeps what the test did to a request, so its final state can be judged after the downloader
    // is gone.
    struct Tracked {
      RequestPtr request;
      std::string path;
      bool cancelled = false;  // cancelled while still running
      std::string endedWith;   // the error it had when a cancel came after its end
    };
    std::vector<Tracked> tracked;
    {
      eng::Http http;
      // Rounds 0, 4 and 8 run no frames, so the downloader is destroyed right after 24 Gets
      // without one Poll. The other rounds run between 0 and 39 frames.
      const int frames = round % 4 == 0 ? 0 : static_cast<int>(random() % 40);
      for (int i = 0; i < 24; ++i) {
        std::string path = paths[random() % std::size(paths)];
        tracked.push_back({http.Get(server.Url(path)), path});
      }
      for (int frame = 0; frame < frames; ++frame) {
        if (random() % 2) {
          // The same request may be picked again. One cancelled earlier is done by then, so it
          // takes the first branch and must keep its "cancelled" error.
          Tracked& t = tracked[random() % tracked.size()];
          if (t.request->done) {
            t.endedWith = t.request->error;
            http.Cancel(t.request);
            EXPECT_EQ(t.request->error, t.endedWith) << "a handed-over request stays as it ended";
          } else {
            http.Cancel(t.request);
            t.cancelled = true;
          }
        }
        // Some frames leave the worker time to end transfers that no Poll has handed over yet.
        std::this_thread::sleep_for(random() % 2 ? 5ms : 0ms);
        http.Poll();
      }
    }  // the downloader goes with some transfers still running, some never started
    for (const Tracked& t : tracked) {
      SCOPED_TRACE(t.path);
      // Whether handed over, cancelled by the test or cut off by the destructor, a request must
      // not be left open.
      ASSERT_TRUE(t.request->done);
      EXPECT_TRUE(!t.cancelled || t.request->error == "cancelled") << t.request->error;
      // The destructor may have cancelled requests the test did not touch, so this error is
      // accepted for any path. What remains ended by itself and must show its true result.
      if (t.request->error == "cancelled") continue;
      if (t.path == "/small" || t.path == "/hop") {
        EXPECT_TRUE(t.request->ok()) << t.request->error;
        EXPECT_EQ(t.request->body, "small");
      } else if (t.path == "/big") {
        EXPECT_TRUE(t.request->ok()) << t.request->error;
        EXPECT_EQ(t.request->body, big);
      } else if (t.path == "/empty") {
        EXPECT_EQ(t.request->status, 204);
      } else {
        EXPECT_FALSE(t.request->ok()) << t.path << " never ends well";
      }
    }
  }
  // Comes after the last round, so "/held" stays stalled throughout and can end only by a cancel.
  server.Release();
}

}  // namespace
