/*
 * Answers region and mediation requests over real HTTP on the local machine, so start-up code runs
 * its own network path. The server listens on its own thread, and one mutex guards the answers,
 * forms and counter that handlers share with the test. A test sets an answer before triggering the
 * request; afterwards it reads what arrived.
 */
#pragma once
// A loopback HTTP server standing in for the product server's mediation endpoint and the ad
// service's consent endpoint, with the answers a test sets and the forms it received.
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace montest {

class LoopbackServices {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };

  LoopbackServices() {
    server_.set_tcp_nodelay(true);
    // One request per connection, so no idle kept-alive connection is left to hold up the
    // shutdown.
    server_.set_keep_alive_max_count(1);
    server_.Get("/getconfig/pubvendors", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(m_);
      ++regionRequests_;
      Send(region_, res);
    });
    server_.Post("/vt/fetchServerAdIds.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m_);
      forms_.push_back(req.body);
      Send(mediation_, res);
    });
    // Binding happens before the thread starts, so Url() has a real port as soon as the
    // constructor ends. The wait below keeps a short test from reaching stop() before the server
    // runs.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServices() {
    server_.stop();
    // stop() makes the listening call return; the thread must then be joined, since destroying a
    // joinable std::thread ends the process.
    thread_.join();
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void SetRegion(Answer a) {
    std::lock_guard lock(m_);
    region_ = std::move(a);
  }
  void SetMediation(Answer a) {
    std::lock_guard lock(m_);
    mediation_ = std::move(a);
  }
  std::vector<std::string> Forms() {
    std::lock_guard lock(m_);
    return forms_;
  }
  int RegionRequests() {
    std::lock_guard lock(m_);
    return regionRequests_;
  }

 private:
  // Called with m_ already held by the handler; locking it again here would deadlock.
  static void Send(const Answer& a, httplib::Response& res) {
    res.status = a.status;
    res.set_content(a.body, "text/plain");
  }
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex m_;
  // By default the region is outside the EEA and the mediation server has nothing to offer, so a
  // plain start-up meets no dialogue.
  Answer region_{200, R"({"is_request_in_eea_or_unknown":false})"};
  Answer mediation_{200, "No Data"};
  std::vector<std::string> forms_;
  int regionRequests_ = 0;
};

}  // namespace montest
