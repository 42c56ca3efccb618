// A loopback HTTP/1.1 server for tests and benchmarks: canned answers by path, which may be slow,
// cut short, oversized or redirecting anywhere. One thread multiplexes every connection, so a slow
// answer never holds up the others.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

// Turns canned answers into bytes on loopback sockets, one request per connection. The constructor
// binds the port and starts a thread in Serve(), which polls the sockets; Read() gathers a request
// head, Answer() looks up its path, Build() renders the whole answer in memory, and Write() sends
// it in pieces until the connection can close. Test threads change routes and read counts under
// mutex_, while the connections belong to the server thread alone. Release() and the destructor
// set a flag first and then write to a pipe, so a sleeping poll() notices it at once.
struct HttpAnswer {
  enum class Length { Announced, Chunked, None };  // None: the body runs until the connection closes
  // The largest size_t, so taking the minimum of it and the output size gives the full size, and
  // an answer without a hold needs no case of its own in Write().
  static constexpr size_t kNoHold = static_cast<size_t>(-1);

  int status = 200;
  std::string body;
  std::string location;  // sent as Location; a redirect with a 3xx status
  std::vector<std::pair<std::string, std::string>> headers;
  Length length = Length::Announced;
  int delayMs = 0;           // silence before the first byte of the answer
  bool truncate = false;     // announce (or begin) more than is sent, then close
  size_t holdAfter = kNoHold;  // send this many bytes after the headers, then wait for Release()
  bool raw = false;          // the body alone, without a status line or headers: not HTTP at all
};

class HttpServer {
 public:
  using Routes = std::map<std::string, HttpAnswer>;

  // Port 0 lets the kernel pick a free port, which getsockname() then reads back, so servers in
  // parallel tests don't collide. The thread starts last because Serve() uses the listening socket
  // and the pipe straight away.
  explicit HttpServer(Routes routes = {}) : routes_(std::move(routes)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_, 256) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) {
      throw std::runtime_error("test http server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  ~HttpServer() {
    // The flag must be set before the wake-up, or the thread could wake, see no stop and go back
    // to sleep. The descriptors and connections_ are touched only after the join, when the thread
    // no longer uses them.
    stop_ = true;
    Wake();
    thread_.join();
    for (Connection& c : connections_) ::close(c.fd);
    ::close(listen_);
    ::close(wake_[0]);
    ::close(wake_[1]);
  }
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Replaces the answer for later requests. One already being sent keeps its old bytes, since
  // Answer() copies the route and Build() renders it up front.
  void Route(const std::string& path, HttpAnswer answer) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(answer);
  }
  // Lets every held answer (and every later one) run to its end.
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    Wake();
  }

  int port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return Base() + path; }
  // Paths are counted without their query, and unrouted ones count too although they get a 404.
  int Requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
  }
  int Connections() const { return accepted_; }  // accepted so far, requests or not
  int TotalRequests() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [path, count] : counts_) n += count;
    return n;
  }
  // The head of the last request for the path (request line and headers), empty when none came.
  std::string LastRequest(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = lastRequest_.find(path);
    return it == lastRequest_.end() ? std::string() : it->second;
  }

 private:
  using Clock = std::chrono::steady_clock;

  struct Connection {
    int fd = -1;
    std::string in;
    std::string out;
    size_t sent = 0;
    // Counted from the start of `out`, headers included, unlike holdAfter, which counts from the
    // end of the headers.
    size_t holdAt = HttpAnswer::kNoHold;  // offset in `out` where sending waits for Release()
    bool answering = false;
    Clock::time_point readyAt;
    bool closed = false;
  };

  void Wake() {
    char b = 1;
    // The result is ignored on purpose: the pipe doesn't block, and if it is full, the unread
    // bytes already wake poll().
    [[maybe_unused]] ssize_t n = ::write(wake_[1], &b, 1);
  }

  static std::string Reason(int status) {
    switch (status) {
      case 200: return "OK";
      case 301: return "Moved Permanently";
      case 302: return "Found";
      case 404: return "Not Found";
      case 500: return "Internal Server Error";
      default: return "Status";
    }
  }

  // Splits the body into chunks of at most 16384 bytes, each led by its size in hex: 20000 bytes
  // become chunks "4000" and "e20". Truncating leaves out the final zero chunk, so the client sees
  // the connection end in mid-body. An empty body yields just that final chunk.
  static std::string Chunked(const std::string& body, bool truncate) {
    std::string out;
    constexpr size_t kChunk = 16 * 1024;
    for (size_t at = 0; at < body.size(); at += kChunk) {
      size_t n = std::min(kChunk, body.size() - at);
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", n);
      out += size;
      out.append(body, at, n);
      out += "\r\n";
    }
    if (!truncate) out += "0\r\n\r\n";
    return out;
  }

  static void Build(Connection& c, const HttpAnswer& a) {
    std::string head = "HTTP/1.1 " + std::to_string(a.status) + " " + Reason(a.status) + "\r\nConnection: close\r\n";
    if (!a.location.empty()) head += "Location: " + a.location + "\r\n";
    for (auto& [name, value] : a.headers) head += name + ": " + value + "\r\n";
    std::string payload = a.body;
    switch (a.length) {
      case HttpAnswer::Length::Announced:
        // A truncated answer promises more than the body holds: 50 bytes are announced as 50 + 50
        // + 100 = 200. The extra 100 keeps the promise too large even for an empty body.
        head += "Content-Length: " + std::to_string(a.body.size() + (a.truncate ? a.body.size() + 100 : 0)) + "\r\n";
        break;
      case HttpAnswer::Length::Chunked:
        head += "Transfer-Encoding: chunked\r\n";
        payload = Chunked(a.body, a.truncate);
        break;
      case HttpAnswer::Length::None: break;
    }
    head += "\r\n";
    // Cleared before the hold offset is worked out, so for a raw answer holdAfter counts from the
    // first body byte.
    if (a.raw) head.clear();
    c.out = head + payload;
    // With 90 bytes of headers and holdAfter 10, sending stops at offset 100. The minimum keeps a
    // hold beyond the end from exceeding the output.
    if (a.holdAfter != HttpAnswer::kNoHold) c.holdAt = std::min(c.out.size(), head.size() + a.holdAfter);
    c.readyAt = Clock::now() + std::chrono::milliseconds(a.delayMs);
    c.answering = true;
  }

  void Answer(Connection& c) {
    size_t end = c.in.find("\r\n\r\n");
    std::string head = c.in.substr(0, end);
    std::string path;
    if (size_t sp = head.find(' '); sp != std::string::npos) {
      size_t sp2 = head.find(' ', sp + 1);
      path = head.substr(sp + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp - 1);
    }
    // "/a?x=1" is routed and counted as "/a"; the stored head still has the query. Without a '?',
    // find() gives npos and the path stays whole.
    path = path.substr(0, path.find('?'));
    HttpAnswer answer{.status = 404, .body = "no route"};
    {
      std::lock_guard lock(mutex_);
      ++counts_[path];
      lastRequest_[path] = head;
      // Copied under the lock, so Route() may replace the entry while Build() works on the copy.
      if (auto it = routes_.find(path); it != routes_.end()) answer = it->second;
    }
    Build(c, answer);
  }

  void Read(Connection& c) {
    char buffer[4096];
    for (;;) {
      ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        // Once an answer is under way, further input is read and dropped; left unread, it would
        // make poll() return at once again and again.
        if (!c.answering) c.in.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n < 0 && errno == EINTR) continue;
      c.closed = true;  // the client went away
      return;
    }
    if (!c.answering && c.in.find("\r\n\r\n") != std::string::npos) Answer(c);
    // A head that hasn't ended within 64 KiB closes the connection, which bounds the memory one
    // client can take.
    if (!c.answering && c.in.size() > 64 * 1024) c.closed = true;
  }

  void Write(Connection& c, bool released) {
    // Before the release, sending stops at the hold offset; the connection then stays open,
    // because not all of `out` has gone.
    size_t limit = released ? c.out.size() : std::min(c.out.size(), c.holdAt);
    while (c.sent < limit) {
      // MSG_NOSIGNAL turns a write to a departed client into an error here instead of a SIGPIPE
      // that would end the test process.
      ssize_t n = ::send(c.fd, c.out.data() + c.sent, limit - c.sent, MSG_NOSIGNAL);
      if (n > 0) {
        c.sent += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (n < 0 && errno == EINTR) continue;
      c.closed = true;
      return;
    }
    if (c.sent == c.out.size()) {
      ::shutdown(c.fd, SHUT_WR);
      c.closed = true;
    }
  }

  void Serve() {
    std::vector<pollfd> fds;
    while (!stop_) {
      bool released;
      {
        std::lock_guard lock(mutex_);
        released = released_;
      }
      auto now = Clock::now();
      int timeout = 100;
      fds.assign({{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}});
      for (Connection& c : connections_) {
        short events = POLLIN;
        // A held connection must not ask for POLLOUT: its socket is usually writable, so poll()
        // would return at once and the loop would spin. POLLIN stays on to notice a client that
        // leaves.
        bool held = !released && c.sent >= c.holdAt;
        if (c.answering && !held) {
          if (c.readyAt <= now) {
            events |= POLLOUT;
          } else {
            // Rounded up, so 0.4 ms left waits 1 ms; rounding down would give a timeout of 0 and a
            // busy loop until the answer is due.
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(c.readyAt - now).count();
            timeout = std::min(timeout, static_cast<int>(wait));
          }
        }
        fds.push_back({c.fd, events, 0});
      }
      if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
      if (fds[0].revents) {
        char drain[64];
        while (::read(wake_[0], drain, sizeof drain) > 0) {
        }
      }
      for (size_t i = 0; i < connections_.size(); ++i) {
        Connection& c = connections_[i];
        // Entries 0 and 1 are the pipe and the listener, so connection i sits at i + 2. This holds
        // only while connections_ is unchanged since fds was filled, hence erasing and accepting
        // come afterwards.
        short revents = fds[i + 2].revents;
        if (revents & (POLLIN | POLLHUP | POLLERR)) Read(c);
        if (!c.closed && (revents & POLLOUT)) Write(c, released);
      }
      std::erase_if(connections_, [](const Connection& c) {
        if (c.closed) ::close(c.fd);
        return c.closed;
      });
      if (fds[1].revents & POLLIN) {
        for (;;) {
          int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
          if (fd < 0) break;
          ++accepted_;
          connections_.push_back(Connection{.fd = fd});
        }
      }
    }
  }

  int listen_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  mutable std::mutex mutex_;
  Routes routes_;
  std::map<std::string, int> counts_;
  std::map<std::string, std::string> lastRequest_;
  bool released_ = false;
  std::vector<Connection> connections_;  // the server thread's own
  std::thread thread_;
};

}  // namespace testing_support
