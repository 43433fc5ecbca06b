// Whole headless runs of the game's advertising: offline on the bundled keys with the autoplay
// bot (interstitials at level ends as the bundled pacing lets them, a banner in the menu and none
// during play, the analytics file), and against the local product server with a consent endpoint
// in the EEA, the consent dialogue answered by a script.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "RunProgram.h"
#include "tests/kit/ProductServerProcess.h"
#include "tests/monetisation/LoopbackServices.h"

namespace {

using nlohmann::json;

// Runs the game headless and judges its advertising from the files it leaves behind. The fixture's
// Run adds the common flags, checks the exit code and returns the trace as parsed JSON lines,
// which the tests walk in order while keeping a little state: the dialogue that is up, the banner,
// the play time so far. IsCall and IsDialog pick out the lines of interest. The first test also
// reads the analytics file, and the second scripts the clicks of the consent dialogue.
struct MonetisationRun : ::testing::Test {
  std::filesystem::path dir = apptest::MakeTempDir("suds-ads-run");
  ~MonetisationRun() override { std::filesystem::remove_all(dir); }

  std::vector<json> Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--seed", "4", "--data-dir", (dir / "data").string(), "--trace",
                             (dir / "trace.jsonl").string()});
    const apptest::Outcome r = apptest::RunSuds(args, dir);
    // This does not stop the run's trace from being read, so a failed run still reports what the
    // trace shows.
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
    // The kind is tested first because the other keys exist only on some lines, and operator[] on
    // a const json must not be given a missing key.
    return l["kind"] == "sdk" && l["sdk"] == sdkName && l["call"] == call;
  }
  static bool IsDialog(const json& l, const char* name, bool shown) {
    return l["kind"] == "dialog" && l["name"] == name && l["shown"] == shown;
  }
};

TEST_F(MonetisationRun, OfflineTheBundledKeysShowInterstitialsAtLevelEndsAndTheBannerOnlyInTheMenu) {
  const auto trace = Run({"--autoplay", "--seconds", "200"});
  int interstitials = 0, menuBanners = 0, levelEnds = 0;
  // The negative values mean "not yet". With lastLevelEnd at -100, an interstitial outside the
  // menu before the first level end is at least 100 s late and fails the 3 s check below.
  double lastLevelEnd = -100, levelStart = -1, play = 0, lastShownAtPlay = -1;
  bool inPlay = false, inMenu = false, bannerUp = false;
  for (const auto& l : trace) {
    if (l["kind"] == "level_start") levelStart = l["t"].get<double>();
    if (l["kind"] == "level_end") {
      ++levelEnds;
      lastLevelEnd = l["t"].get<double>();
      // Only finished levels count as play: a level from t=10 to t=35 adds 25, and the time
      // between levels adds nothing.
      if (levelStart >= 0) play += lastLevelEnd - levelStart;
      levelStart = -1;
    }
    // The bundled pacing: none before level 3 is complete, then at least 60 s of play apart.
    if (IsCall(l, "mediation", "ShowInterstitial")) {
      EXPECT_GE(levelEnds, 3) << "an interstitial before the end of level 3: " << l.dump();
      // The gap is measured in play, not in trace time: after one shown at 90 s of play, the next
      // needs at least 150.
      if (lastShownAtPlay >= 0) {
        EXPECT_GE(play - lastShownAtPlay, 60.0) << l.dump();
      }
      lastShownAtPlay = play;
    }
    if (IsDialog(l, "GamePlay", true)) inPlay = true;
    if (IsDialog(l, "GamePlay", false)) inPlay = false;
    if (IsDialog(l, "MainMenu", true)) inMenu = true;
    if (IsDialog(l, "MainMenu", false)) inMenu = false;
    // An interstitial over the menu is left out of this count and of the 3 s check, though the
    // pacing above applies to it too.
    if (IsCall(l, "mediation", "ShowInterstitial") && !inMenu) {
      ++interstitials;
      EXPECT_LT(l["t"].get<double>() - lastLevelEnd, 3.0) << "shown at a level end: " << l.dump();
    }
    if (IsCall(l, "mediation", "DisplayBanner")) {
      bannerUp = true;
      menuBanners += inMenu;
    }
    if (IsCall(l, "mediation", "DestroyBanner") || IsCall(l, "mediation", "HideBanner")) bannerUp = false;
    // Checked after every trace line, so it catches both a banner displayed during play and a
    // level opened while one is still up.
    EXPECT_FALSE(inPlay && bannerUp) << "a banner during play at " << l["t"];
  }
  EXPECT_GE(levelEnds, 8);
  EXPECT_GE(interstitials, 2) << "at level ends once paced (the Both placement falls back to the network)";
  EXPECT_LT(interstitials, levelEnds) << "not at every end";
  EXPECT_GE(menuBanners, 1);

  int starts = 0, scenes = 0, completes = 0;
  for (const auto& l : Lines(dir / "data" / "analytics.jsonl")) {
    // The number of entries in "levels" tells the two kinds of Start apart: two for the scene with
    // its level, otherwise the level alone.
    if (l["status"] == "Start") (l["levels"].size() == 2 ? scenes : starts) += 1;
    if (l["status"] == "Complete") ++completes;
  }
  // At least, not equal: the run can stop in a level that has started and not ended.
  EXPECT_GE(starts, levelEnds);
  EXPECT_EQ(scenes, starts) << "(GamePlay, level) beside (level) at every level start";
  EXPECT_GE(completes, levelEnds - 1);
}

TEST_F(MonetisationRun, WithTheProductServerAndAnEeaPlayerTheConsentIsAskedThenTheServersKeyIsUsed) {
  kittest::ProductServerProcess server(std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data");
  montest::LoopbackServices consent;
  consent.SetRegion({200, R"({"is_request_in_eea_or_unknown":true})"});
  // The temporary stream closes at the end of this statement, so the script is whole on disk
  // before the game reads it.
  std::ofstream(dir / "consent.txt") << "6 click ConsentPrivacyToggle\n"
                                        "6.5 click ConsentDataToggle\n"
                                        "7 click ConsentAcceptButton\n"
                                        "9 click PlayButton\n";
  const auto trace = Run({"--server", server.url(), "--consent-url", consent.Url(), "--script",
                          (dir / "consent.txt").string(), "--seconds", "14"});
  double shownAt = -1, hiddenAt = -1, initAt = -1;
  std::string appKey;
  // Both flags start at the value that fails, so a run that never makes the calls cannot pass.
  bool consentFlag = true, attribution = false;
  for (const auto& l : trace) {
    if (IsDialog(l, "ConsentDialogue", true) && shownAt < 0) shownAt = l["t"];
    if (IsDialog(l, "ConsentDialogue", false) && shownAt >= 0 && hiddenAt < 0) hiddenAt = l["t"];
    // The last call wins here, while the times below keep the first occurrence.
    if (IsCall(l, "mediation", "SetConsent")) consentFlag = l["args"]["consent"];
    if (IsCall(l, "mediation", "Init") && initAt < 0) {
      initAt = l["t"];
      appKey = l["args"]["appKey"];
    }
    attribution |= IsCall(l, "attribution", "Connect");
  }
  // A time of -1 means the event was not seen, so the comparisons after this need a real one.
  ASSERT_GE(shownAt, 0) << "the dialogue was shown";
  EXPECT_NEAR(hiddenAt, 7.0, 0.1) << "until the script accepted";
  EXPECT_GT(initAt, hiddenAt) << "the SDK starts after the choice";
  EXPECT_EQ(appKey, "server-google-app-key") << "the mediation server's key";
  EXPECT_FALSE(consentFlag) << "the consent toggle was switched off before accepting";
  EXPECT_TRUE(attribution);
  EXPECT_EQ(json::parse(apptest::ReadAll(dir / "data" / "prefs.json"))["ConsentGiven"], 0);
  EXPECT_GE(consent.RegionRequests(), 1);
}

}  // namespace
