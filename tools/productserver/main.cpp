// suds-product-server: a local stand-in for the studio's product server. It answers every endpoint
// the game calls from a data folder (see ServerData.h), checks each project's signature, logs
// every request as one JSON line (the Signature masked) and can misbehave on purpose (Faults.h).
// The first line on stdout says where it listens; SIGINT or SIGTERM stops it.
#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <thread>

#include "platform/engine/DataFolders.h"
#include "platform/engine/ProgramOptions.h"
#include "tools/productserver/Consent.h"
#include "tools/productserver/Routes.h"

using namespace productserver;

namespace {

int Run(int argc, char** argv) {
  CLI::App cli{"suds-product-server: the studio's product server, answering from a data folder"};
  engine::ProgramOptions::SetUp(cli, "suds-product-server");
  // The sample data and creatives ship with the game: share/suds/productserver/ (see DataFolders.h).
  const std::vector<std::filesystem::path> shipped =
      engine::DataFolders::GameDataFolders(engine::DataFolders::Current());
  const auto sample = engine::DataFolders::FindIn(shipped, "productserver/sample-data");
  std::string data = sample.value_or(std::filesystem::path()).string(), ads, host = "127.0.0.1", logPath, faultsFile;
  int port = 8080;
  std::vector<std::string> faultRules;
  auto* dataOption =
      cli.add_option("--data", data, "Data folder: one sub-folder per project id (default: the sample data)")
          ->check(CLI::ExistingDirectory);
  cli.add_option("--ads", ads,
                 "Folder of the creative files (default: DATA/ads; the sample creatives with the sample data)");
  cli.add_option("--host", host, "Address to listen on (default 127.0.0.1)");
  cli.add_option("--port", port, "Port to listen on; 0 picks a free one (default 8080)")->check(CLI::Range(0, 65535));
  cli.add_option("--log", logPath, "Write the request log to this file instead of stdout");
  cli.add_option("--fault", faultRules, "PATH=FAULTS, such as /tsk/fetchproject.php=delay:500,status:503");
  cli.add_option("--faults", faultsFile, "File of fault rules, one 'PATH FAULTS' a line")->check(CLI::ExistingFile);
  std::string region;
  cli.add_option("--region", region, "Consent region: in, out or unknown (default: DATA/region.txt, else out)")
      ->check(CLI::IsMember({"in", "out", "unknown"}));
  std::string webRoot, corsOrigin;
  cli.add_option("--web", webRoot,
                 "Also serve this folder (the web build, build-web) at /web/, so that the page and its "
                 "server share one origin")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--cors-origin", corsOrigin,
                 "Let pages of this origin (such as http://127.0.0.1:8000) read the answers");
  if (const auto exitCode = engine::ProgramOptions::Parse(cli, argc, argv)) return *exitCode;
  if (data.empty()) {
    std::fprintf(stderr, "suds-product-server: the sample data was not found beside the program; pass --data DIR\n");
    return 2;
  }
  if (ads.empty())
    ads = dataOption->count() ? (std::filesystem::path(data) / "ads").string()
                              : engine::DataFolders::FindIn(shipped, "productserver/sample-creatives")
                                    .value_or(std::filesystem::path(data) / "ads")
                                    .string();

  Faults faults;
  std::string error;
  for (const std::string& rule : faultRules)
    if (!faults.AddRule(rule, &error)) {
      std::fprintf(stderr, "suds-product-server: --fault: %s\n", error.c_str());
      return 2;
    }
  if (!faultsFile.empty() && !faults.AddFile(faultsFile, &error)) {
    std::fprintf(stderr, "suds-product-server: --faults: %s\n", error.c_str());
    return 2;
  }
  std::ofstream logFile;
  if (!logPath.empty()) {
    logFile.open(logPath, std::ios::app);
    if (!logFile) {
      std::fprintf(stderr, "suds-product-server: --log: cannot write %s\n", logPath.c_str());
      return 2;
    }
  }
  RequestLog log(logPath.empty() ? std::cout : logFile);
  const ServerData answers(data, ads);
  Shutdown shutdown;

  // The signals are taken by sigwait below, never by a worker thread.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  BoundedServer server;
  server.set_tcp_nodelay(true);
  server.set_keep_alive_timeout(1);  // an idle client holds up a stop no longer than this
  AddRoutes(server, answers, faults, log, shutdown);
  AddConsentRoute(server, region, data, faults, shutdown);
  if (!webRoot.empty() && !server.set_mount_point("/web", webRoot)) {
    std::fprintf(stderr, "suds-product-server: --web: cannot serve %s\n", webRoot.c_str());
    return 2;
  }
  server.set_post_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
    if (!corsOrigin.empty()) {
      res.set_header("Access-Control-Allow-Origin", corsOrigin);
      res.set_header("Vary", "Origin");
    }
    // The page runs threads on web workers, which need shared memory: browsers give that only to
    // a page that is cross-origin isolated.
    if (!webRoot.empty() && req.path.rfind("/web/", 0) == 0) {
      res.set_header("Cross-Origin-Opener-Policy", "same-origin");
      res.set_header("Cross-Origin-Embedder-Policy", "require-corp");
    }
  });

  const int bound = server.Bind(host, port);
  if (bound < 0) {
    std::fprintf(stderr, "suds-product-server: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  std::cout << "suds-product-server listening on http://" << host << ":" << bound << " (data " << data << ")"
            << std::endl;
  std::thread listener([&] { server.listen_after_bind(); });
  int signalNumber = 0;
  sigwait(&stopSignals, &signalNumber);
  shutdown.Begin();
  for (int i = 0; i < 1000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server.stop();
  listener.join();
  return 0;
}

}  // namespace

// A failure while setting up (an unreadable data folder, say) is reported, not an abort.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "suds-product-server: %s\n", e.what());
    return 1;
  }
}
