#pragma once
// The HTTP library's server with every connection bounded, so that no client can hold up the
// others or grow the server's memory: a request must arrive whole within requestTime, with no
// silence longer than readTimeout, and send at most requestBytes (head, body and chunk framing
// together, whatever its transfer encoding). A connection that breaks a bound gets its answer,
// if any, and is closed. Connections are served by a pool of workers behind a long listen queue.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace productserver {

struct ConnectionLimits {
  // A slow client holds a worker for at most requestTime; this many of them leave the rest free.
  int workers = 128;
  int backlog = 1024;  // connections the kernel queues before they are accepted
  std::chrono::milliseconds readTimeout{5000};
  std::chrono::milliseconds requestTime{10000};
  std::chrono::milliseconds idleTime{1000};  // a kept-alive connection waiting for its next request
  std::size_t bodyBytes = 1 << 20;
  std::size_t requestBytes = bodyBytes + (64 << 10);
  int requestsPerConnection = 100;
};

// A connection's bytes as the server reads them.
class RequestStream : public httplib::Stream {
 public:
  // Waits for the next request on the connection; false when there is none to serve.
  virtual bool NextRequest() = 0;
  // True once this request has sent more than it may.
  virtual bool OverLimit() const = 0;
};

class BoundedServer : public httplib::Server {
 public:
  explicit BoundedServer(ConnectionLimits limits = {});
  // Listens on host:port (0: a free port); the port, or -1 when it cannot.
  int Bind(const std::string& host, int port);
  // Serves every request of one connection.
  void Serve(RequestStream& stream);
  // True in a handler (or the error handler) when the request being answered sent more than it
  // may: its body was cut off.
  static bool RequestOverLimit();
  const ConnectionLimits& limits() const { return limits_; }

 private:
  ConnectionLimits limits_;
  void Serve(RequestStream& stream, bool untilStopped);
  bool process_and_close_socket(socket_t sock) override;
};

}  // namespace productserver
