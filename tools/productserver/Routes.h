#pragma once
// The product server's endpoints on an HTTP server: the form POSTs and the creative files of
// ServerData, bent by Faults, each answered request written to the RequestLog. An error answer
// never shows internals (no exception text, no path).
#include <condition_variable>
#include <mutex>

#include "tools/productserver/BoundedServer.h"
#include "tools/productserver/Faults.h"
#include "tools/productserver/RequestLog.h"
#include "tools/productserver/ServerData.h"

namespace productserver {

// Stops every hung answer when the server shuts down.
struct Shutdown {
  std::mutex m;
  std::condition_variable cv;
  bool stopping = false;
  void WaitUntilStopping() {
    std::unique_lock lock(m);
    cv.wait(lock, [this] { return stopping; });
  }
  void Begin() {
    {
      std::lock_guard lock(m);
      stopping = true;
    }
    cv.notify_all();
  }
};

// The parts outlive the server.
void AddRoutes(BoundedServer& server, const ServerData& answers, const Faults& faults, RequestLog& log,
               Shutdown& shutdown);

}  // namespace productserver
