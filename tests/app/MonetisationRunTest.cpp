// Whole headless runs of the game's advertising: offline on the bundled keys with the autoplay
// bot (interstitials at level ends as the bundled pacing lets them, a banner in the menu and none
// during play, the analytics file), and against the local product server with a consent endpoint
// in the EEA, the consent dialogue answered by a script; the whole start-up against the product
// server alone (its consent endpoint included) with the server's data changed where a case needs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "RunProgram.h"
#include "tests/kit/ProductServerProcess.h"
#include "tests/monetisation/LoopbackServices.h"

namespace {

using nlohmann::json;

struct MonetisationRun : ::testing::Test {
  std::filesystem::path dir = apptest::MakeTempDir("suds-ads-run");
  ~MonetisationRun() override { std::filesystem::remove_all(dir); }

  std::vector<json> Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--seed", "4", "--data-dir", (dir / "data").string(), "--trace",
                             (dir / "trace.jsonl").string()});
    const apptest::Outcome r = apptest::RunSuds(args, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Lines(dir / "trace.jsonl");
  }
  static std::vector<json> Lines(const std::filesystem::path& file) {
    std::vector<json> lines;
    std::istringstream in(apptest::ReadAll(file));
    for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
    return lines;
  }
  static bool IsCall(const json& l, const char* sdkName, const char* call) {
    return l["kind"] == "sdk" && l["sdk"] == sdkName && l["call"] == call;
  }
  static bool IsDialog(const json& l, const char* name, bool shown) {
    return l["kind"] == "dialog" && l["name"] == name && l["shown"] == shown;
  }
  static int Count(const std::vector<json>& trace, const std::function<bool(const json&)>& pred) {
    return static_cast<int>(std::count_if(trace.begin(), trace.end(), pred));
  }
  // A copy of the product server's sample data with the files of project 12 given replaced
  // (an empty text removes the file).
  std::filesystem::path ServerData(const std::map<std::string, std::string>& project12) {
    const auto data = dir / "server-data";
    std::filesystem::copy(std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data", data,
                          std::filesystem::copy_options::recursive);
    for (const auto& [file, text] : project12)
      if (text.empty())
        std::filesystem::remove(data / "12" / file);
      else
        std::ofstream(data / "12" / file) << text;
    return data;
  }
  // How many requests to path the server logged.
  static int Requests(const kittest::ProductServerProcess& server, const std::string& path) {
    int n = 0;
    for (const std::string& line : server.RequestLog()) n += json::parse(line)["path"] == path;
    return n;
  }
  static constexpr const char* kRegionPath = "/getconfig/pubvendors";
};

TEST_F(MonetisationRun, OfflineTheBundledKeysShowInterstitialsAtLevelEndsAndTheBannerOnlyInTheMenu) {
  const auto trace = Run({"--autoplay", "--seconds", "200"});
  int interstitials = 0, menuBanners = 0, levelEnds = 0;
  double lastLevelEnd = -100, levelStart = -1, play = 0, lastShownAtPlay = -1;
  bool inPlay = false, inMenu = false, bannerUp = false;
  for (const auto& l : trace) {
    if (l["kind"] == "level_start") levelStart = l["t"].get<double>();
    if (l["kind"] == "level_end") {
      ++levelEnds;
      lastLevelEnd = l["t"].get<double>();
      if (levelStart >= 0) play += lastLevelEnd - levelStart;
      levelStart = -1;
    }
    // The bundled pacing: none before level 3 is complete, then at least 60 s of play apart.
    if (IsCall(l, "mediation", "ShowInterstitial")) {
      EXPECT_GE(levelEnds, 3) << "an interstitial before the end of level 3: " << l.dump();
      if (lastShownAtPlay >= 0) {
        EXPECT_GE(play - lastShownAtPlay, 60.0) << l.dump();
      }
      lastShownAtPlay = play;
    }
    if (IsDialog(l, "GamePlay", true)) inPlay = true;
    if (IsDialog(l, "GamePlay", false)) inPlay = false;
    if (IsDialog(l, "MainMenu", true)) inMenu = true;
    if (IsDialog(l, "MainMenu", false)) inMenu = false;
    if (IsCall(l, "mediation", "ShowInterstitial") && !inMenu) {
      ++interstitials;
      EXPECT_LT(l["t"].get<double>() - lastLevelEnd, 3.0) << "shown at a level end: " << l.dump();
    }
    if (IsCall(l, "mediation", "DisplayBanner")) {
      bannerUp = true;
      menuBanners += inMenu;
    }
    if (IsCall(l, "mediation", "DestroyBanner") || IsCall(l, "mediation", "HideBanner")) bannerUp = false;
    EXPECT_FALSE(inPlay && bannerUp) << "a banner during play at " << l["t"];
  }
  EXPECT_GE(levelEnds, 8);
  EXPECT_GE(interstitials, 2) << "at level ends once paced (the Both placement falls back to the network)";
  EXPECT_LT(interstitials, levelEnds) << "not at every end";
  EXPECT_GE(menuBanners, 1);

  int starts = 0, scenes = 0, completes = 0;
  for (const auto& l : Lines(dir / "data" / "analytics.jsonl")) {
    if (l["status"] == "Start") (l["levels"].size() == 2 ? scenes : starts) += 1;
    if (l["status"] == "Complete") ++completes;
  }
  EXPECT_GE(starts, levelEnds);
  EXPECT_EQ(scenes, starts) << "(GamePlay, level) beside (level) at every level start";
  EXPECT_GE(completes, levelEnds - 1);
}

TEST_F(MonetisationRun, WithTheProductServerAndAnEeaPlayerTheConsentIsAskedThenTheServersKeyIsUsed) {
  kittest::ProductServerProcess server(std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data");
  montest::LoopbackServices consent;
  consent.SetRegion({200, R"({"is_request_in_eea_or_unknown":true})"});
  std::ofstream(dir / "consent.txt") << "6 click ConsentPrivacyToggle\n"
                                        "6.5 click ConsentDataToggle\n"
                                        "7 click ConsentAcceptButton\n"
                                        "9 click PlayButton\n";
  const auto trace = Run({"--server", server.url(), "--consent-url", consent.Url(), "--script",
                          (dir / "consent.txt").string(), "--seconds", "14"});
  double shownAt = -1, hiddenAt = -1, initAt = -1;
  std::string appKey;
  bool consentFlag = true, attribution = false;
  for (const auto& l : trace) {
    if (IsDialog(l, "ConsentDialogue", true) && shownAt < 0) shownAt = l["t"];
    if (IsDialog(l, "ConsentDialogue", false) && shownAt >= 0 && hiddenAt < 0) hiddenAt = l["t"];
    if (IsCall(l, "mediation", "SetConsent")) consentFlag = l["args"]["consent"];
    if (IsCall(l, "mediation", "Init") && initAt < 0) {
      initAt = l["t"];
      appKey = l["args"]["appKey"];
    }
    attribution |= IsCall(l, "attribution", "Connect");
  }
  ASSERT_GE(shownAt, 0) << "the dialogue was shown";
  EXPECT_NEAR(hiddenAt, 7.0, 0.1) << "until the script accepted";
  EXPECT_GT(initAt, hiddenAt) << "the SDK starts after the choice";
  EXPECT_EQ(appKey, "server-google-app-key") << "the mediation server's key";
  EXPECT_FALSE(consentFlag) << "the consent toggle was switched off before accepting";
  EXPECT_TRUE(attribution);
  EXPECT_EQ(json::parse(apptest::ReadAll(dir / "data" / "prefs.json"))["ConsentGiven"], 0);
  EXPECT_GE(consent.RegionRequests(), 1);
}

// The studio's own server alone, telling an EEA region: one region request, one dialogue (answered
// by the bot), one SDK start with the server's key, one catalogue sync, however many ads the menu
// and the levels ask for meanwhile.
TEST_F(MonetisationRun, AnEeaFirstStartAgainstTheProductServerRunsTheStartUpOnce) {
  kittest::ProductServerProcess server(std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data",
                                       {"--region", "in"});
  const auto trace = Run({"--server", server.url(), "--autoplay", "--seconds", "120"});
  EXPECT_EQ(Count(trace, [](const json& l) { return IsDialog(l, "ConsentDialogue", true); }), 1);
  EXPECT_EQ(Count(trace, [](const json& l) { return IsDialog(l, "ConsentDialogue", false); }), 1);
  std::vector<std::string> keys;
  for (const auto& l : trace)
    if (IsCall(l, "mediation", "Init")) keys.push_back(l["args"]["appKey"]);
  EXPECT_EQ(keys, std::vector<std::string>{"server-google-app-key"});
  EXPECT_GE(Count(trace, [](const json& l) { return IsCall(l, "mediation", "DisplayBanner"); }), 1)
      << "the first menu's banner waited for the start-up and showed";
  EXPECT_EQ(Requests(server, kRegionPath), 1);
  EXPECT_EQ(Requests(server, "/pelkoads/scripts/fetchcpproject.php"), 1);
  EXPECT_EQ(json::parse(apptest::ReadAll(dir / "data" / "prefs.json"))["ConsentGiven"], 1);
}

TEST_F(MonetisationRun, WhenTheMediationServerHasNoDataTheRemoteConfigurationsKeyStartsTheSdk) {
  const auto data =
      ServerData({{"server-ad-ids.txt", ""},  // "No Data"
                  {"mediation-keys.json", R"({"Data": [{"MediationKey": "remote-key", "Platform": "Google"}]})"}});
  kittest::ProductServerProcess server(data);
  const auto trace = Run({"--server", server.url(), "--seconds", "10"});
  std::vector<std::string> keys;
  for (const auto& l : trace)
    if (IsCall(l, "mediation", "Init")) keys.push_back(l["args"]["appKey"]);
  EXPECT_EQ(keys, std::vector<std::string>{"remote-key"});
}

// The region answer comes late, after the player paused the level: the pause holds.
TEST_F(MonetisationRun, ALateRegionAnswerLeavesAPausedLevelPaused) {
  kittest::ProductServerProcess server(std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data",
                                       {"--fault", std::string(kRegionPath) + "=delay:10000"});
  // The level starts (after the counter), then the pause, then the answer at about 13.5 s.
  std::ofstream(dir / "pause.txt") << "4 click PlayButton\n8.5 press\n9.5 release\n10 click PauseButton\n";
  const auto trace = Run({"--server", server.url(), "--script", (dir / "pause.txt").string(), "--seconds", "40"});
  double answeredAt = -1;
  for (const auto& l : trace)
    if (l["kind"] == "http" && l["url"].get<std::string>().ends_with(kRegionPath)) answeredAt = l["t"];
  ASSERT_GT(answeredAt, 10.5) << "answered after the pause";
  for (const auto& l : trace) {
    EXPECT_FALSE(l["kind"] == "plate" && l["t"].get<double>() > 10.5)
        << "the belt moved behind the pause: " << l.dump();
    EXPECT_NE(l["kind"], "level_end") << l.dump();
  }
}

TEST_F(MonetisationRun, WithoutAnyKeyTheStartUpIsTriedAgainAfterGrowingDelays) {
  const auto data = ServerData({{"server-ad-ids.txt", ""}, {"mediation-keys.json", "{\"Data\": []}"}});
  kittest::ProductServerProcess server(data);
  // The game's settings with no bundled key either.
  const auto resources = dir / "resources";
  std::filesystem::copy(std::filesystem::path(SUDS_SOURCE_DIR) / "resources", resources,
                        std::filesystem::copy_options::recursive);
  const auto vtFile = resources / "PelkoInteractive/Vantle/VTSettings.json";
  json vt = json::parse(apptest::ReadAll(vtFile));
  for (auto& [name, value] : vt.items())
    if (name.starts_with("MEDKEY_")) value = "";
  std::ofstream(vtFile) << vt.dump();
  ::setenv("SUDS_RESOURCES", resources.c_str(), 1);
  const auto trace = Run({"--server", server.url(), "--autoplay", "--seconds", "120"});
  ::unsetenv("SUDS_RESOURCES");
  const int passes =
      Count(trace, [](const json& l) { return l["kind"] == "vantle" && l.value("by", "") != "TSK_Initializer"; });
  EXPECT_GE(passes, 2) << "tried again";
  EXPECT_LE(passes, 5);
  EXPECT_LE(Requests(server, "/vt/fetchServerAdIds.php"), 5);
  EXPECT_LE(Requests(server, "/pelkoads/scripts/fetchcpproject.php"), 5);
  EXPECT_EQ(Count(trace, [](const json& l) { return IsCall(l, "mediation", "Init"); }), 0);
}

TEST_F(MonetisationRun, WithNetworkAdsSwitchedOffByTheServerNoneShows) {
  const auto data = ServerData({{"project.json", R"({"TestAds": true, "ShowAds": false, "ShowCrossPromo": true,)"
                                                 R"( "EnableLog": true, "CampaignType": 0, "CampaignOverride": 3})"}});
  kittest::ProductServerProcess server(data);
  const auto trace = Run({"--server", server.url(), "--autoplay", "--seconds", "120"});
  EXPECT_GE(Count(trace, [](const json& l) { return l["kind"] == "level_end"; }), 5);
  for (const auto& l : trace)
    EXPECT_FALSE(IsCall(l, "mediation", "ShowInterstitial") || IsCall(l, "mediation", "DisplayBanner")) << l.dump();
}

TEST_F(MonetisationRun, AHostileServerAnswerIsLoggedEscapedAndCut) {
  const std::string hostile = "Invalid \x1b]0;owned\x07\r\nforged: line " + std::string(1 << 20, 'k');
  kittest::ProductServerProcess server(ServerData({{"server-ad-ids.txt", hostile}}));
  const auto trace = Run({"--server", server.url(), "--seconds", "6"});
  bool logged = false;
  for (const auto& l : trace) {
    if (l["kind"] != "log") continue;
    const std::string text = l["text"];
    if (text.find("Invalid") == std::string::npos) continue;
    logged = true;
    EXPECT_NE(text.find("Invalid \\x1b]0;owned\\x07\\r\\nforged: line kkk"), std::string::npos) << text;
    EXPECT_LT(text.size(), 400u);
  }
  EXPECT_TRUE(logged);
  const std::string err = apptest::ReadAll(dir / "stderr.txt");
  EXPECT_EQ(err.find('\x1b'), std::string::npos);
  EXPECT_EQ(err.find("\nforged"), std::string::npos);
  EXPECT_LT(err.size(), 100'000u);
}

// Leaving the game mid-level (a minimised window, here the script's verbs) pauses the level and
// the ad SDK; coming back resumes the SDK and reconnects attribution, the level waits for the player.
TEST_F(MonetisationRun, GoingToTheBackgroundMidLevelPausesTheLevelAndTheSdk) {
  kittest::ProductServerProcess server(std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data");
  std::ofstream(dir / "away.txt") << "4 click PlayButton\n8.5 press\n9 release\n10 background\n12 foreground\n";
  const auto trace = Run({"--server", server.url(), "--script", (dir / "away.txt").string(), "--seconds", "20"});
  std::vector<std::string> seen;  // what happened from the background on, in order
  for (const auto& l : trace) {
    if (l["t"].get<double>() < 10) continue;
    if (l["kind"] == "app_pause") seen.push_back(l["paused"] ? "away" : "back");
    if (IsCall(l, "mediation", "SetPaused")) seen.push_back(l["args"]["paused"] ? "sdk paused" : "sdk resumed");
    if (IsDialog(l, "PauseDialogue", true)) seen.push_back("pause dialogue");
    if (IsDialog(l, "PauseDialogue", false)) seen.push_back("pause dialogue closed");
    if (IsCall(l, "attribution", "Reconnect")) seen.push_back("attribution");
    EXPECT_FALSE(l["kind"] == "plate" && l["t"].get<double>() > 10.5) << "the level stays paused: " << l.dump();
  }
  // The components hear of it in no fixed order; the game's answer comes within the same frame.
  if (seen.size() > 2 && seen[1] == "sdk paused") std::swap(seen[1], seen[2]);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"away", "pause dialogue", "sdk paused", "back", "sdk resumed", "attribution"}));
}

}  // namespace
