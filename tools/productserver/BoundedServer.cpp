#include "tools/productserver/BoundedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace productserver {

namespace {

using Clock = std::chrono::steady_clock;

thread_local const RequestStream* tServing = nullptr;

void AddressOf(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  const int r = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                     : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  if (r != 0) return;
  char text[INET6_ADDRSTRLEN] = "";
  if (addr.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    port = ntohs(a->sin6_port);
  }
  ip = text;
}

// A socket read through a buffer (the library reads a request's head a byte at a time), each
// request against its own deadline and byte budget.
class SocketStream final : public RequestStream {
 public:
  SocketStream(int fd, const ConnectionLimits& limits) : fd_(fd), limits_(limits) {}

  bool NextRequest() override {
    if (broken_ || ended_) return false;
    budget_ = limits_.requestBytes;
    overLimit_ = false;
    if (pos_ == end_ && !Wait(POLLIN, limits_.idleTime)) return false;
    deadline_ = Clock::now() + limits_.requestTime;
    return true;
  }
  bool OverLimit() const override { return overLimit_; }

  bool is_readable() const override { return pos_ < end_ || Wait(POLLIN, ReadWait()); }
  bool is_writable() const override { return !broken_ && Wait(POLLOUT, limits_.readTimeout); }

  ssize_t read(char* ptr, std::size_t size) override {
    if (broken_) return -1;
    if (budget_ == 0) {
      overLimit_ = broken_ = true;
      return -1;
    }
    if (pos_ == end_ && !Fill()) return ended_ ? 0 : -1;
    const std::size_t n = std::min({size, end_ - pos_, budget_});
    std::memcpy(ptr, buffer_ + pos_, n);
    pos_ += n;
    budget_ -= n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, std::size_t size) override {
    while (true) {
      if (!Wait(POLLOUT, limits_.readTimeout)) return -1;
      const ssize_t n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
      if (n >= 0 || (errno != EINTR && errno != EAGAIN)) return n;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(fd_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(fd_, false, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  int fd_;
  const ConnectionLimits& limits_;
  char buffer_[16384];
  std::size_t pos_ = 0, end_ = 0;
  std::size_t budget_ = 0;
  Clock::time_point deadline_ = Clock::now();
  bool broken_ = false;  // timed out, failed or over its budget: no more reading
  bool ended_ = false;   // the client has sent all it will
  bool overLimit_ = false;

  // The longest a read may wait now: the read time-out, or less when the request's time is up.
  std::chrono::milliseconds ReadWait() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
    return std::clamp(left, std::chrono::milliseconds(0), limits_.readTimeout);
  }

  bool Wait(short events, std::chrono::milliseconds wait) const {
    pollfd p{fd_, events, 0};
    while (true) {
      const int r = ::poll(&p, 1, static_cast<int>(wait.count()));
      if (r < 0 && errno == EINTR) continue;
      return r > 0 && (p.revents & (events | POLLHUP | POLLERR));
    }
  }

  // False with ended_ set at the end of the stream, or broken_ when the read timed out or failed.
  bool Fill() {
    if (!Wait(POLLIN, ReadWait())) {
      broken_ = true;
      return false;
    }
    while (true) {
      const ssize_t n = ::recv(fd_, buffer_, sizeof buffer_, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        (n == 0 ? ended_ : broken_) = true;
        return false;
      }
      pos_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
  }
};

}  // namespace

BoundedServer::BoundedServer(ConnectionLimits limits) : limits_(limits) {
  new_task_queue = [n = limits_.workers] { return new httplib::ThreadPool(static_cast<std::size_t>(n)); };
  set_payload_max_length(limits_.bodyBytes);
  set_keep_alive_max_count(static_cast<std::size_t>(limits_.requestsPerConnection));
}

int BoundedServer::Bind(const std::string& host, int port) {
  const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  // The library listens with a queue of 5; listening again only lengthens it.
  if (bound >= 0) ::listen(svr_sock_, limits_.backlog);
  return bound;
}

void BoundedServer::Serve(RequestStream& stream) { Serve(stream, false); }

void BoundedServer::Serve(RequestStream& stream, bool untilStopped) {
  const RequestStream* outer = tServing;
  tServing = &stream;
  for (int left = limits_.requestsPerConnection; left > 0 && (!untilStopped || is_running()) && stream.NextRequest();
       --left) {
    bool closed = false;
    try {
      if (!process_request(stream, left == 1, closed, nullptr) || closed) break;
    } catch (...) {
      break;  // the answer could not be made or written: drop this connection, never the server
    }
  }
  tServing = outer;
}

bool BoundedServer::RequestOverLimit() { return tServing && tServing->OverLimit(); }

bool BoundedServer::process_and_close_socket(socket_t sock) {
  {
    SocketStream stream(sock, limits_);
    Serve(stream, true);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return true;
}

}  // namespace productserver
