// Bytes as a client would send them to the product server, served as one connection: its
// request parsing, routes and request log. Nothing may crash it, every log line is one bounded
// JSON text, and it never reads more of a request than its connection allows.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "FuzzSupport.h"
#include "tools/productserver/Routes.h"

namespace {

using productserver::ConnectionLimits;

// One connection's bytes from memory, with the same per-request byte budget as a socket's.
class MemoryStream final : public productserver::RequestStream {
 public:
  MemoryStream(std::string_view in, const ConnectionLimits& limits) : in_(in), limits_(limits) {}
  bool NextRequest() override {
    if (broken_ || in_.empty()) return false;
    budget_ = limits_.requestBytes;
    overLimit_ = false;
    return true;
  }
  bool OverLimit() const override { return overLimit_; }
  bool is_readable() const override { return !in_.empty(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, std::size_t size) override {
    if (broken_) return -1;
    if (budget_ == 0) {
      overLimit_ = broken_ = true;
      return -1;
    }
    const std::size_t n = std::min({size, in_.size(), budget_});
    std::copy_n(in_.data(), n, ptr);
    in_.remove_prefix(n);
    budget_ -= n;
    readTotal += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, std::size_t size) override {
    out.append(ptr, std::min(size, (std::size_t{1} << 20) - std::min(out.size(), std::size_t{1} << 20)));
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = "127.0.0.1", port = 40000; }
  void get_local_ip_and_port(std::string& ip, int& port) const override { ip = "127.0.0.1", port = 8080; }
  socket_t socket() const override { return -1; }

  std::string out;
  std::size_t readTotal = 0;

 private:
  std::string_view in_;
  const ConnectionLimits& limits_;
  std::size_t budget_ = 0;
  bool broken_ = false, overLimit_ = false;
};

// A small data folder: one project with its signature, creative list and a creative file.
std::filesystem::path MakeData() {
  std::string pattern = (std::filesystem::temp_directory_path() / "suds-fuzz-server-XXXXXX").string();
  const std::filesystem::path data = ::mkdtemp(pattern.data());
  std::filesystem::create_directories(data / "12" / "Google");
  std::filesystem::create_directories(data / "ads" / "12");
  std::ofstream(data / "12" / "signature") << "sig\n";
  std::ofstream(data / "12" / "project.json") << "{\"Data\": {}}";
  std::ofstream(data / "12" / "Google" / "placements.json") << "{\"Data\": []}";
  std::ofstream(data / "12" / "creatives.json")
      << R"({"Data": [{"Name": "A", "Project": 12, "AdType": 1, "FileLink": "12/a.png", "DownloadLink": ""}]})";
  std::ofstream(data / "ads" / "12" / "a.png") << "\x89PNG";
  return data;
}

const std::filesystem::path& Data() {
  static const std::filesystem::path data = MakeData();
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ec;
                                      std::filesystem::remove_all(Data(), ec);
                                    }) == 0;
  (void)removedAtExit;
  return data;
}

productserver::BoundedServer& Server() {
  ConnectionLimits limits;
  limits.requestsPerConnection = 8;
  static auto* server = new productserver::BoundedServer(limits);  // lives as long as the process
  return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const productserver::ServerData answers(Data(), Data() / "ads");
  static const productserver::Faults faults;
  static productserver::Shutdown shutdown;
  static std::ostringstream logText;
  static productserver::RequestLog log(logText);
  productserver::BoundedServer& server = Server();
  static const bool routed = (productserver::AddRoutes(server, answers, faults, log, shutdown), true);
  (void)routed;

  logText.str("");
  MemoryStream stream(fuzz::Bytes(bytes, size), server.limits());
  server.Serve(stream);
  fuzz::Require(stream.readTotal <= server.limits().requestBytes * server.limits().requestsPerConnection);
  fuzz::Require(stream.out.empty() || stream.out.rfind("HTTP/1.", 0) == 0);
  std::istringstream lines(logText.str());
  for (std::string line; std::getline(lines, line);) {
    fuzz::Require(line.size() < 64u << 10);
    fuzz::Require(nlohmann::json::accept(line));
  }
  return 0;
}
