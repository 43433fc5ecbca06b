// The product server's connections under clients that would hold them: each request has a time
// limit, so clients trickling a request for ever are cut off and the others are served.
#include "tools/productserver/BoundedServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

int ConnectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  return fd;
}

// True when the server has closed fd (or answered on it and closed it) within wait.
bool ClosedWithin(int fd, std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  char buffer[512];
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0 && ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return true;
  }
  return false;
}

TEST(BoundedServer, CutsOffClientsThatTrickleARequestAndServesTheOthers) {
  productserver::ConnectionLimits limits;
  limits.workers = 4;
  limits.readTimeout = 400ms;
  limits.requestTime = 800ms;
  productserver::BoundedServer server(limits);
  server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
  const int port = server.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);

  // Twice as many slow clients as workers, each sending a header line well within the read
  // time-out, never the end of the head.
  std::vector<int> slow;
  for (int i = 0; i < 2 * limits.workers; ++i) {
    slow.push_back(ConnectTo(port));
    ::send(slow.back(), "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
  }
  std::atomic<bool> trickling = true;
  std::thread trickle([&] {
    while (trickling) {
      for (int fd : slow) ::send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL);
      std::this_thread::sleep_for(100ms);
    }
  });

  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(5, 0);
  const auto res = client.Get("/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "hello");
  for (int fd : slow) EXPECT_TRUE(ClosedWithin(fd, 3s));

  trickling = false;
  trickle.join();
  for (int fd : slow) ::close(fd);
  server.stop();
  listener.join();
}

}  // namespace
