// Whole headless runs of the game against the local product server, and with no server there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "RunProgram.h"
#include "tests/kit/ProductServerProcess.h"

namespace {

struct ServerRun : ::testing::Test {
  std::filesystem::path dir = apptest::MakeTempDir("suds-server-run");
  ~ServerRun() override { std::filesystem::remove_all(dir); }

  std::vector<nlohmann::json> Run(const std::string& url, const char* seconds, const std::string& exe = SUDS_EXE) {
    const apptest::Outcome r =
        apptest::RunProgram(exe,
                            {"--headless", "--seconds", seconds, "--autoplay", "--seed", "3", "--server", url,
                             "--data-dir", (dir / "data").string(), "--trace", (dir / "trace.jsonl").string()},
                            dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> lines;
    std::istringstream in(apptest::ReadAll(dir / "trace.jsonl"));
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    return lines;
  }
  // A request of the house-ads sync (its catalogue lists and creatives).
  static bool IsHouseAds(const nlohmann::json& line) {
    return line["url"].get<std::string>().find("/pelkoads/") != std::string::npos;
  }
  static int Count(const std::vector<nlohmann::json>& lines, const std::string& kind) {
    int n = 0;
    for (const auto& l : lines) n += l["kind"] == kind;
    return n;
  }
  static bool Logged(const std::vector<nlohmann::json>& lines, const std::string& fragment) {
    for (const auto& l : lines)
      if (l["kind"] == "log" && l["text"].get<std::string>().find(fragment) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ServerRun, FetchesTheThreeAnswersAndStartsTheMediationController) {
  kittest::ProductServerProcess server(std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data",
                                       {"--ads", SUDS_SAMPLE_CREATIVES});
  const auto trace = Run(server.url(), "10");
  std::vector<std::string> fetched;
  for (const auto& l : trace)
    if (l["kind"] == "http" && IsHouseAds(l)) {
      EXPECT_EQ(l["status"], 200) << l.dump();
    } else if (l["kind"] == "http") {
      EXPECT_EQ(l["status"], 200) << l.dump();
      EXPECT_EQ(l["method"], "POST");
      const std::string path = l["url"].get<std::string>().substr(server.url().size());
      // The mediation start-up's own request may finish at any point among these.
      if (path != "/vt/fetchServerAdIds.php") fetched.push_back(path);
    }
  ASSERT_GE(fetched.size(), 3u);
  EXPECT_EQ(fetched[0], "/tsk/fetchproject.php");
  EXPECT_TRUE(std::find(fetched.begin(), fetched.end(), "/tsk/fetchadplacements.php") != fetched.end());
  EXPECT_TRUE(std::find(fetched.begin(), fetched.end(), "/vt/fetchMediationData.php") != fetched.end());
  for (const char* line : {"Project record fetched from server for Project ID: 12 - Platform: Google",
                           "Project ad placements fetched from server for Project ID: 12 - Platform: Google",
                           "Project mediation keys fetched from server for Project ID: 12 - Platform: Google",
                           "EMPTY{\"Data\": [{\"MediationKey\": \"server-google-app-key\""})
    EXPECT_TRUE(Logged(trace, line)) << line;
  // After the key answer the remote configuration starts the controller (the ads facade may
  // have started it before, from the menu's first ad requests).
  bool keysAnswered = false, startedAfterKeys = false;
  for (const auto& l : trace) {
    if (l["kind"] == "http" && l["url"].get<std::string>().find("/vt/fetchMediationData.php") != std::string::npos)
      keysAnswered = true;
    if (l["kind"] == "vantle" && keysAnswered) startedAfterKeys = true;
  }
  EXPECT_TRUE(startedAfterKeys);
  EXPECT_GE(Count(trace, "level_start"), 1);
  // The controller's start-up synced the house ads: one folder per promoted game.
  for (const char* creative : {"17/icon.png", "17/interstitial.png", "17/video.mp4", "23/icon.png"})
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / creative)) << creative;
}

// The level-complete placement shows a house interstitial over the next level's start; the bot
// closes it once its close control can be used and plays on (it used to wait for ever). The
// settings here do without the bundled pacing, so that the first level end shows one.
TEST_F(ServerRun, AutoplayClosesAHouseInterstitialAndPlaysOn) {
  kittest::ProductServerProcess server(std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data",
                                       {"--ads", SUDS_SAMPLE_CREATIVES});
  const std::filesystem::path resources = dir / "resources";
  std::filesystem::copy(std::filesystem::path(SUDS_SOURCE_DIR) / "resources", resources,
                        std::filesystem::copy_options::recursive);
  const std::filesystem::path settings = resources / "PelkoInteractive/Tessaly/TSKSettings.json";
  auto kit = nlohmann::ordered_json::parse(apptest::ReadAll(settings));
  kit["InterstitialsAfterLevel"] = 0;
  kit["InterstitialPlayGapSeconds"] = 0;
  std::ofstream(settings) << kit.dump(4);
  ::setenv("SUDS_RESOURCES", resources.c_str(), 1);
  const auto trace = Run(server.url(), "30");
  ::unsetenv("SUDS_RESOURCES");
  double closedAt = -1, nextLevelAt = -1;
  for (const auto& l : trace) {
    if (l["kind"] == "house_ad" && l["view"] == "INTERSTITIAL" && l["event"] == "closed" && closedAt < 0)
      closedAt = l["t"];
    if (l["kind"] == "level_start" && l["level"] == 2 && nextLevelAt < 0) nextLevelAt = l["t"];
  }
  ASSERT_GE(closedAt, 0) << "a house interstitial was shown and closed";
  EXPECT_GE(nextLevelAt, closedAt) << "the second level starts once the house interstitial is closed";
}

// A copy of the program beside the build tree's data with only the modules named; returns its path.
std::string CopyWithModules(const std::filesystem::path& dir, std::initializer_list<const char*> modules) {
  namespace fs = std::filesystem;
  const fs::path build = SUDS_BINARY_DIR;
  fs::create_directories(dir / "bin/lib/suds");
  fs::copy_file(SUDS_EXE, dir / "bin/suds");
  fs::create_directory_symlink(build / "share", dir / "bin/share");
  for (const char* module : modules) fs::create_symlink(build / "lib/suds" / module, dir / "bin/lib/suds" / module);
  return (dir / "bin/suds").string();
}

// Without the video module the clips fail as undecodable ones do, once each, and the game plays
// on with the other house ads.
TEST_F(ServerRun, WithoutTheVideoModuleAClipFailsOnceAndThePlayGoesOn) {
  kittest::ProductServerProcess server(std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data",
                                       {"--ads", SUDS_SAMPLE_CREATIVES});
  const auto trace = Run(server.url(), "90", CopyWithModules(dir, {"http.so", "window.so"}));
  int failures = 0;
  for (const auto& l : trace)
    if (l["kind"] == "log" && l["text"].get<std::string>().find("could not be played") != std::string::npos) {
      ++failures;
      EXPECT_NE(l["text"].get<std::string>().find("cannot be decoded: the module video.so is in none of"),
                std::string::npos)
          << l.dump();
    }
  EXPECT_EQ(failures, 1) << "a clip that cannot be played is reported once";
  EXPECT_GE(Count(trace, "level_end"), 2);
}

// Without the http module every request fails as a network error does, saying why, and the levels
// play on the bundled settings.
TEST_F(ServerRun, WithoutTheHttpModuleRequestsFailAndTheLevelsPlayOn) {
  kittest::ProductServerProcess server(std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data",
                                       {"--ads", SUDS_SAMPLE_CREATIVES});
  const auto trace = Run(server.url(), "20", CopyWithModules(dir, {"video.so", "window.so"}));
  EXPECT_TRUE(Logged(trace, "the HTTP client could not be loaded: the module http.so is in none of"));
  EXPECT_GE(Count(trace, "level_end"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "data/17")) << "nothing was downloaded";
}

TEST_F(ServerRun, WithTheServerGoneTheLevelsPlayOnTheBundledSettings) {
  std::string url;
  {
    kittest::ProductServerProcess server(std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data");
    url = server.url();
  }  // stopped: nothing listens there now
  const auto trace = Run(url, "20");
  int configRequests = 0;
  for (const auto& l : trace) {
    if (l["kind"] == "http") {
      EXPECT_EQ(l["status"], 0);
    }
    if (l["kind"] == "http" && l["url"].get<std::string>().find("/tsk/") != std::string::npos) ++configRequests;
  }
  // The remote configuration stops after the failed project record (the controller is started
  // only by the ads facade's retries then, which the kit's own tests tell apart).
  EXPECT_EQ(configRequests, 1);
  EXPECT_TRUE(Logged(trace, "Tessaly: Failed to connect")) << "the request error is logged";
  EXPECT_GE(Count(trace, "level_end"), 1);
}

}  // namespace
