#pragma once
// Scaffolding for the house-ads tests: a kit test with its own world, the mediation controller's
// object carrying a house-ads component, the view templates, the trace, sample creatives, and a
// product server on loopback that answers the two list requests and serves creative files.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../kit/GameFlowSupport.h"
#include "../kit/KitTestSupport.h"
#include "common/SharedUtils.h"
#include "houseads/PelkoAds.h"
#include "houseads/PelkoAdsViews.h"
#include "monetisation/VT_GameAnalytics.h"
#include "monetisation/Vantle.h"
#include "platform/engine/BackgroundWork.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/engine/Trace.h"
#include "platform/engine/WebRequest.h"
#include "platform/engine/World.h"
#include "scenes/KitScenes.h"

namespace houseadstest {

namespace fs = std::filesystem;
using PelkoInteractive::PelkoAds::CrossPromoURL;
using PelkoInteractive::PelkoAds::PelkoAds;

inline const fs::path kCreatives = SUDS_SAMPLE_CREATIVES;

// The product server's house-ads endpoints, answering what the test sets.
struct ProductServer {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex m;
  std::string projectAnswer, creativeList;
  int projectStatus = 200;
  std::map<std::string, std::string> files;  // path under /pelkoads/ads/ → bytes
  std::string cutShort;                      // a file path whose answer stops half-way
  std::string unsized;                       // a file path answered in chunks, with no length
  std::vector<std::string> bodies;           // POST bodies, in order
  std::vector<std::string> downloads;        // GET paths, in order

  ProductServer() {
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1);  // no connection outlives its answer, so stop() is quick
    server.Post("/pelkoads/scripts/fetchcpproject.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      bodies.push_back(req.body);
      res.status = projectStatus;
      res.set_content(projectAnswer, "text/plain");
    });
    server.Post("/pelkoads/scripts/fetchcpadurl.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      bodies.push_back(req.body);
      res.set_content(creativeList, "text/plain");
    });
    server.Get(R"(/pelkoads/ads/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      const std::string path = req.matches[1];
      downloads.push_back(path);
      const auto it = files.find(path);
      if (it == files.end()) {
        res.status = 404;
        return;
      }
      if (path == cutShort) {
        const std::string half = it->second.substr(0, it->second.size() / 2);
        res.set_content_provider(it->second.size(), "application/octet-stream",
                                 [half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                   if (offset == 0) sink.write(half.data(), half.size());
                                   return offset == 0;  // then the connection is dropped
                                 });
        return;
      }
      if (path == unsized) {
        const std::string body = it->second;
        res.set_chunked_content_provider("application/octet-stream",
                                         [body](std::size_t offset, httplib::DataSink& sink) {
                                           const std::size_t n = std::min<std::size_t>(1 << 20, body.size() - offset);
                                           sink.write(body.data() + offset, n);
                                           if (offset + n >= body.size()) sink.done();
                                           return true;
                                         });
        return;
      }
      res.set_content(it->second, "application/octet-stream");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~ProductServer() {
    server.stop();
    thread.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }
  std::vector<std::string> Downloads() {
    std::lock_guard lock(m);
    return downloads;
  }
  std::vector<std::string> Bodies() {
    std::lock_guard lock(m);
    return bodies;
  }
};

inline std::string ReadBytes(const fs::path& file) { return kittest::ReadFile(file); }

// {"Name": ..., "Project": ..., "AdType": ..., "FileLink": ..., "DownloadLink": ...}
inline std::string Entry(const std::string& name, int project, int type, const std::string& link) {
  return R"({"Name":")" + name + R"(","Project":)" + std::to_string(project) + R"(,"AdType":)" + std::to_string(type) +
         R"(,"FileLink":")" + link + R"(","DownloadLink":"https://play.google.com/store/apps/details?id=com.studio.)" +
         std::to_string(project) + R"("})";
}
inline std::string List(const std::vector<std::string>& entries) {
  std::string out = R"({"Data":[)";
  for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
  return out + "]}";
}

// The trace lines emitted while it lives, read as house-ad and analytics events.
class TraceLog : public flowtest::TraceLog {
 public:
  // The analytics SDK's design events, in order.
  std::vector<std::string> DesignEvents() const {
    std::vector<std::string> out;
    for (const auto& l : Of("sdk"))
      if (l["call"] == "AddDesignEvent") out.push_back(l["args"]["id"]);
    return out;
  }
  // "house_ad" lines of one view and event, as the names they showed.
  std::vector<std::string> Names(const std::string& view, const std::string& event) const {
    std::vector<std::string> out;
    for (const auto& l : Of("house_ad"))
      if (l["view"] == view && l["event"] == event) out.push_back(l["name"]);
    return out;
  }
};

class HouseAdsTest : public kittest::KitTest {
 protected:
  static constexpr double kFrame = 1.0 / 60;
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  PelkoAds* ads = nullptr;
  TraceLog trace;
  engine::LogCapture log;

  HouseAdsTest() {
    scenes::RegisterHouseAdTemplates();
    PelkoInteractive::Shared::SharedUtils::EnableLogs = true;
    engine::Screen::SetSize(720, 1280);
    engine::GameObject& object = engine::GameObject::Create("Vantle");
    auto& vantle = object.AddComponent<PelkoInteractive::Vantle::Vantle>();
    ads = &object.AddComponent<PelkoAds>();
    vantle._PelkoAds = ads;
    vantle._GameAnalytics = &object.AddComponent<PelkoInteractive::Strova::VT_GameAnalytics>();
  }
  ~HouseAdsTest() override {
    engine::BackgroundWork::Drain();
    world.reset();
    PelkoAds::OnPelkoAdsLoaded.Clear();
    PelkoAds::OnPelkoAdsVideoLoaded.Clear();
    engine::LaunchOptions::SetCurrent({});
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kFrame);
  }
  // Steps frames (keeping pace with the network) until done() or about 20 seconds of frames.
  template <class F> bool RunUntil(F done) {
    for (int i = 0; i < 1200 && !done(); ++i) {
      world->Step(kFrame);
      engine::WebRequest::WaitForActivity(kFrame);
    }
    return done();
  }

  // A catalogue already synced: the entries, each with its file copied from the sample creatives
  // of the same name (any other name gets the interstitial picture) unless told otherwise.
  void Catalogue(std::vector<CrossPromoURL> entries, bool withFiles = true) {
    for (const CrossPromoURL& e : entries) {
      if (!withFiles) continue;
      const fs::path target = persistent / e.FileLink;
      fs::create_directories(target.parent_path());
      fs::path source = kCreatives / "17" / fs::path(e.FileLink).filename();
      if (!fs::exists(source)) source = kCreatives / "17" / "interstitial.png";
      fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    }
    ads->crossPromoURLs = std::move(entries);
    ads->FetchCompleted = true;
    ads->CacheAdPrefabs();
  }
};

inline CrossPromoURL Url(const std::string& name, int project, int type, const std::string& file) {
  return CrossPromoURL{name, project, type, std::to_string(project) + "/" + file,
                       "https://play.google.com/store/apps/details?id=com.studio." + std::to_string(project)};
}

}  // namespace houseadstest
