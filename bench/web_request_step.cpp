// What the web requests cost a frame: WebRequest::Step (the once-a-frame pump) while requests to a
// loopback server are always in flight, each a form POST answered with 200 bytes or a GET of
// 100 KB. Reports the mean per frame and the longest single pump (max_step_us), which is what a
// request can add to one frame.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/engine/Debug.h"
#include "platform/engine/WebRequest.h"

using namespace engine;

namespace {

struct Server {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  Server() {
    server.set_tcp_nodelay(true);
    server.Post("/form", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(200, 'a'), "text/plain");
    });
    server.Get("/file", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(100 * 1024, 'b'), "application/octet-stream");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    server.stop();
    thread.join();
  }
};

void BM_PumpWithRequestsInFlight(benchmark::State& state) {
  Debug::SetEcho(false);
  Server server;
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port);
  const bool big = state.range(0) != 0;
  std::optional<WebRequest> request;
  WWWForm form;
  form.AddField("ProjectId", "12");
  form.AddField("Signature", "signature with spaces & marks");
  form.AddField("Platform", "Google");
  double longest = 0;
  std::int64_t finished = 0;
  for (auto _ : state) {
    if (!request || request->IsDone()) {
      finished += request.has_value();
      request = big ? WebRequest::Get(base + "/file") : WebRequest::Post(base + "/form", form);
      request->Send();
    }
    const auto t0 = std::chrono::steady_clock::now();
    WebRequest::Step();
    longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["max_step_us"] = longest * 1e6;
  state.counters["requests_finished"] = static_cast<double>(finished);
}
BENCHMARK(BM_PumpWithRequestsInFlight)->Arg(0)->Arg(1)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
