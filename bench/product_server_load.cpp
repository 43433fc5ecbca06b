// The product server under load, over loopback only: the real suds-product-server with the
// sample data, and 1, 50 or 500 clients at once, each on its own kept-alive connection, posting
// the ad-id form until the run's requests are done (bounded in count and in time). Reports
// requests per second, the median and 99th-percentile latency, the requests that failed, and
// the server's resident memory before the run, after it and at its peak. SUDS_BENCH_SERVER
// names another server program to measure the same way.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One budget shared by all the clients, so each client count works through the same total: 500
// clients send about 40 requests each, 1 client sends up to 20000.
constexpr int kRequestsPerRun = 20000;
constexpr auto kLongestRun = std::chrono::seconds(20);
constexpr const char* kForm =
    "ProjectId=12&Signature=wdk-suds-7f3c9a2e4b1d8c6f0a5e3b7d9c1f4a2e&Platform=Google&Version=1";

class ServerProcess {
 public:
  ServerProcess() {
    const char* other = std::getenv("SUDS_BENCH_SERVER");
    // A variable that is set but empty counts as unset. The strings are built before the fork,
    // leaving the child only descriptor and exec calls to make.
    std::string exe = other && *other ? other : SUDS_BINARY_DIR "/suds-product-server";
    std::string port = "0", log = "/dev/null", portFlag = "--port", logFlag = "--log", dataFlag = "--data",
                data = SUDS_BINARY_DIR "/share/suds/productserver/sample-data";
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      char* argv[] = {exe.data(), portFlag.data(), port.data(), logFlag.data(),
                      log.data(), dataFlag.data(), data.data(), nullptr};
      ::execv(argv[0], argv);
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // Reads until the first newline. The 10 s limit applies to each wait, not to the whole start,
    // and a failed exec ends the loop through end of file.
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
      char buffer[256];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // Takes the last colon before " (data", so colons in the data path don't matter: "x:8080 (data
    // y:z" gives 8080, as stoi stops at the space. Without that marker the last colon of all the
    // text is used.
    const std::size_t colon = line.rfind(':', line.find(" (data"));
    if (colon == std::string::npos) throw std::runtime_error("the server did not start: " + line);
    port_ = std::stoi(line.substr(colon + 1));
  }
  ~ServerProcess() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  int port() const { return port_; }
  // VmRSS or VmHWM of the server, in KiB.
  double MemoryKb(const std::string& field) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    // The name must open the line; stod skips the padding and stops at the unit, so "VmRSS:  5120
    // kB" gives 5120.
    for (std::string line; std::getline(in, line);)
      if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
    return 0;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

ServerProcess& Server() {
  // Started on first use and kept for every client count, so a later run's memory figures, the
  // peak above all, include what earlier runs left behind.
  static ServerProcess server;
  return server;
}

// Needs ascending input. With 20000 samples, q = 0.50 picks index 10000; the min keeps q = 1 on
// the last element.
double Percentile(std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
}

void ConcurrentClients(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  ServerProcess& server = Server();
  for (auto _ : state) {
    const double rssBefore = server.MemoryKb("VmRSS");
    std::atomic<int> left = kRequestsPerRun, failed = 0;
    // Sized before the threads start, so each client appends to its own inner vector without a
    // lock.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    const auto start = Clock::now(), deadline = start + kLongestRun;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
      threads.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", server.port());
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);  // as the game's HTTP client does
        client.set_read_timeout(10, 0);
        client.set_connection_timeout(10, 0);
        // fetch_sub returns the value before the decrement, so exactly 20000 claims succeed even
        // though the counter ends below zero. A claim made after the deadline is dropped unsent,
        // and a request already under way is allowed to finish.
        while (left.fetch_sub(1) > 0 && Clock::now() < deadline) {
          const auto sent = Clock::now();
          const auto res = client.Post("/vt/fetchServerAdIds.php", kForm, "application/x-www-form-urlencoded");
          if (!res || res->status != 200) ++failed;
          // Failed requests are timed too, so they count in the percentiles and in req_per_s.
          latencies[static_cast<std::size_t>(c)].push_back(
              std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        }
      });
    // The latencies may be read only after every client has been joined.
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    state.SetIterationTime(seconds);
    state.counters["requests"] = static_cast<double>(all.size());
    state.counters["failed"] = failed.load();
    state.counters["req_per_s"] = static_cast<double>(all.size()) / seconds;
    state.counters["p50_us"] = Percentile(all, 0.50);
    state.counters["p99_us"] = Percentile(all, 0.99);
    state.counters["rss_before_kb"] = rssBefore;
    state.counters["rss_after_kb"] = server.MemoryKb("VmRSS");
    state.counters["rss_peak_kb"] = server.MemoryKb("VmHWM");
  }
}

}  // namespace

// One iteration is already a full run, and the counters hold only the last iteration's values.
BENCHMARK(ConcurrentClients)->Arg(1)->Arg(50)->Arg(500)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
