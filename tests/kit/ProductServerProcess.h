#pragma once
// The real suds-product-server, started by a test on a free loopback port and stopped with it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/LaunchOptions.h"

namespace kittest {

class ProductServerProcess {
 public:
  // Serves dataDir (creatives from dataDir/ads); extraArgs such as {"--fault", "/x=status:500"}.
  explicit ProductServerProcess(const std::filesystem::path& dataDir, std::vector<std::string> extraArgs = {})
      : log_(std::filesystem::temp_directory_path() /
             ("suds-server-requests-" + std::to_string(::getpid()) + "-" + std::to_string(++count_) + ".jsonl")) {
    std::vector<std::string> args = {
        SUDS_PRODUCT_SERVER_EXE, "--data", dataDir.string(), "--port", "0", "--log", log_.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // First line: "suds-product-server listening on http://127.0.0.1:PORT (...)".
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
      char buffer[256];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const std::size_t at = line.find("http://");
    if (at == std::string::npos) throw std::runtime_error("the product server did not start: " + line);
    url_ = line.substr(at, line.find(' ', at) - at);
  }
  ~ProductServerProcess() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    std::error_code ec;
    std::filesystem::remove(log_, ec);
  }
  ProductServerProcess(const ProductServerProcess&) = delete;
  ProductServerProcess& operator=(const ProductServerProcess&) = delete;

  const std::string& url() const { return url_; }
  // The request log, one JSON text a line, once it holds at least `atLeast` lines (or after 5 s):
  // the server writes a line just after its answer has gone out.
  std::vector<std::string> RequestLog(std::size_t atLeast = 0) const {
    std::vector<std::string> lines;
    for (int i = 0; i < 500; ++i) {
      lines.clear();
      std::ifstream in(log_);
      for (std::string l; std::getline(in, l);) lines.push_back(l);
      if (lines.size() >= atLeast) break;
      ::usleep(10000);
    }
    return lines;
  }

 private:
  std::filesystem::path log_;
  std::string url_;
  pid_t pid_ = -1;
  static inline int count_ = 0;
};

// Points the game at url (empty: no server) while it lives.
class ServerOption {
 public:
  explicit ServerOption(std::string url) : saved_(engine::LaunchOptions::Current()) {
    engine::LaunchOptions options = saved_;
    options.serverUrl = std::move(url);
    engine::LaunchOptions::SetCurrent(options);
  }
  ~ServerOption() { engine::LaunchOptions::SetCurrent(saved_); }

 private:
  engine::LaunchOptions saved_;
};

}  // namespace kittest
