// The remote configuration against the real product server on loopback: what each answer logs,
// what it applies and what stays in force, and when the mediation controller is started.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <thread>

#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "ProductServerProcess.h"
#include "common/ProductServer.h"
#include "kit/TSK_Initializer.h"
#include "monetisation/VTSettings.h"
#include "platform/engine/Trace.h"
#include "platform/engine/WebRequest.h"
#include "platform/engine/World.h"

using namespace PelkoInteractive;
using namespace PelkoInteractive::Shared;
using namespace PelkoInteractive::Tessaly;
using PelkoInteractive::Vantle::VTSettings;

namespace {

// ProductServer answers are accepted only when this text matches the signature file in the project
// folder; the fixture writes it there, and one test replaces it to provoke a refusal.
const std::string kSignature = "wdk-suds-7f3c9a2e4b1d8c6f0a5e3b7d9c1f4a2e";  // the bundled settings'
// The values are picked to show up after a run: CampaignType 2 is read as CategoryCampaign, which
// the tests below take as the sign that the record was applied, and CampaignOverride 1 ends up in
// ReceiveUniversalAds as BrandCampaign.
const std::string kProject = R"({"TestAds": true, "ShowAds": false, "ShowCrossPromo": true, "EnableLog": true,
                                 "CampaignType": 2, "CampaignOverride": 1})";
// A placement may come by name or by number in a string: "5" is read as LevelComplete. Use 1 and 0
// become the enabled flag true and false.
const std::string kPlacements = R"({"Data": [{"Placement": "LevelFailed", "PlacementType": "CrossPromo", "Use": 1},
                                             {"Placement": "5", "PlacementType": "Both", "Use": 0}]})";
// There is deliberately no entry for Apple, so a test can check that an absent store keeps its
// key. One test also looks for this whole text in the log, so spacing and the line break count.
const std::string kKeys = R"({"Data": [{"MediationKey": "server-google", "Platform": "Google"},
                                       {"MediationKey": "server-udp", "Platform": "UDP"}]})";
// Project ID and store, as they end the log lines about project 12. It must agree with the project
// folder's name and the bundled settings.
const std::string kTail = "12 - Platform: Google";

// Each test gets its own scratch folder, laid out as the server's data with one folder per project
// ID. The members are initialised in the order they stand, so project can build on serverData.
class RemoteConfig : public kittest::KitTest {
 protected:
  std::filesystem::path serverData = scratch.path() / "server";
  std::filesystem::path project = serverData / "12";
  int vantleStarts = 0;
  // The listener counts trace lines of kind "vantle", which is how the tests see the mediation
  // controller start. It captures this, so it must be removed before the fixture goes.
  int traceId = engine::Trace::AddListener([this](const engine::Trace::Fields& line) {
    if (line["kind"] == "vantle") ++vantleStarts;
  });

  RemoteConfig() {
    ProductServer::ResetForTests();
    Answers(kProject, kPlacements, kKeys);
    kittest::WriteFile(project / "signature", kSignature + "\n");
  }
  ~RemoteConfig() override { engine::Trace::RemoveListener(traceId); }

  // Can be called while a server is running: the table test below rewrites the files between runs
  // and expects the next run to get the new answers. The signature file is left alone.
  void Answers(const std::string& record, const std::string& placements, const std::string& keys) {
    kittest::WriteFile(project / "project.json", record);
    kittest::WriteFile(project / "placements.json", placements);
    kittest::WriteFile(project / "mediation-keys.json", keys);
  }

  // Starts the remote configuration in a fresh world and runs frames until no request is left in
  // flight (or maxFrames have passed).
  // The remote configuration's requests, without the mediation start-up's that it may set off.
  // The server logs a request once it has answered it, so the last line may lag a moment.
  static std::vector<std::string> ConfigRequests(kittest::ProductServerProcess& server, std::size_t expected = 3) {
    std::vector<std::string> out;
    // RequestLog() without a minimum returns at once, so the waiting is done here, where only the
    // filtered lines count. After about a second of 10 ms pauses the caller gets whatever is
    // there, possibly fewer than expected.
    for (int attempt = 0; attempt < 100; ++attempt) {
      out.clear();
      for (std::string& r : server.RequestLog())
        if (r.find("/vt/fetchServerAdIds.php") == std::string::npos) out.push_back(std::move(r));
      if (out.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return out;
  }

  void RunInitializer(int maxFrames = 3000) {
    // A test may run several times, so the count and both settings objects start afresh; otherwise
    // values applied by one run would pass for results of the next.
    vantleStarts = 0;
    TSKSettings::ResetInstance();
    VTSettings::ResetInstance();
    TSKSettings::Instance();
    VTSettings::Instance();
    // Runs after the settings are loaded and before the component exists, so its edits are neither
    // overwritten by the load nor too late for the first request.
    if (prepare) prepare();
    engine::World world;
    world.CreateGameObject("TSK_Initializer").AddComponent<TSK_Initializer>();
    // One quiet frame is not proof of the end, since the record's answer sets off the placement
    // and key requests. Five in a row are needed: in-flight counts of 0, 0, 1, 0 take idle through
    // 1, 2, 0, 1.
    for (int frame = 0, idle = 0; frame < maxFrames && idle < 5; ++frame) {
      world.Step(1.0 / 60);
      engine::WebRequest::WaitForActivity(0.01);
      idle = engine::WebRequest::InFlight() == 0 ? idle + 1 : 0;
    }
  }
  // Stays set for later runs in the same test until it is replaced; empty means the loaded
  // settings are used unchanged.
  std::function<void()> prepare;
};

// Loads the settings anew instead of asking Instance(), whose placements a run may have replaced.
std::vector<AdPlacements> BundledPlacements() { return TSKSettings::Load().AdPlacement; }

TEST_F(RemoteConfig, AppliesTheRecordThenThePlacementsAndKeysAndStartsTheMediationController) {
  kittest::ProductServerProcess server(serverData);
  kittest::ServerOption option(server.url());
  // Must exist before the run, as must the server and its option: the option needs the port that
  // the server's constructor has read.
  engine::LogCapture log;
  RunInitializer();

  const TSKSettings& s = TSKSettings::Instance();
  EXPECT_TRUE(s.EnableTestAds && s.EnableCrossPromo && s.EnableLogs);
  EXPECT_FALSE(s.EnableAdvertisements);
  EXPECT_EQ(s.CampaignType, CampaignType::CategoryCampaign);
  EXPECT_EQ(s.ReceiveUniversalAds, CampaignType::BrandCampaign);
  // The list is replaced as a whole and keeps the answer's order.
  EXPECT_EQ(s.AdPlacement, (std::vector<AdPlacements>{{true, PlacementNames::LevelFailed, PlacementTypes::CrossPromo},
                                                      {false, PlacementNames::LevelComplete, PlacementTypes::Both}}));
  EXPECT_EQ(VTSettings::Instance().MEDKEY_Google, "server-google");
  EXPECT_EQ(VTSettings::Instance().MEDKEY_Apple, VTSettings::Load().MEDKEY_Apple)
      << "a store not in the answer keeps its key";
  EXPECT_TRUE(SharedUtils::TestAds);
  EXPECT_EQ(vantleStarts, 1);
  for (const char* line : {"Tessaly: Project record fetched from server for Project ID: ",
                           "Tessaly: Project ad placements fetched from server for Project ID: ",
                           "Tessaly: Project mediation keys fetched from server for Project ID: "})
    EXPECT_TRUE(log.Contains(line + kTail)) << line;
  // The key answer is logged raw behind the word EMPTY, even when it holds keys.
  EXPECT_TRUE(log.Contains("EMPTY" + kKeys));

  // The server saw the three requests, each with its fields in order and the signature masked.
  const std::vector<std::string> requests = ConfigRequests(server);
  ASSERT_EQ(requests.size(), 3u);
  // The server logs a request once it has answered it, so the record's line may come after the
  // two requests its answer let the game send.
  const auto record = std::find_if(requests.begin(), requests.end(), [](const std::string& r) {
    return r.find(R"("path":"/tsk/fetchproject.php")") != std::string::npos;
  });
  ASSERT_NE(record, requests.end());
  // The pattern stops inside the version's opening quote, so a new version number does not break
  // the test, while the fields before it must be adjacent and in this order.
  EXPECT_NE(record->find(R"("path":"/tsk/fetchproject.php","fields":{"ProjectId":"12","Signature":"***","Version":")"),
            std::string::npos)
      << *record;
  // Picks up at the version's closing quote; the brace after Google shows that Platform is the
  // last field.
  EXPECT_NE(record->find(R"(","Platform":"Google"})"), std::string::npos) << *record;
  for (const std::string& r : requests) EXPECT_EQ(r.find(kSignature), std::string::npos) << "signature in the log";
}

TEST_F(RemoteConfig, EachRefusedOrUnreadableAnswerLogsAndKeepsWhatWasInForce) {
  kittest::ProductServerProcess server(serverData);
  kittest::ServerOption option(server.url());
  struct Case {
    const char* name;
    std::string record, placements, keys;
    std::string logged;
    bool recordApplied, placementsApplied, keysApplied;
    int vantle;
  };
  const std::string notJson = "<html>Service Unavailable</html>";
  // A record that fails stops the run: no placements, no keys, no controller. Failed placements
  // leave the keys and the start untouched. A refused or empty key answer still starts the
  // controller on the bundled key, but a key list that cannot be read does not. 4294967296 is
  // 2^32, one more than 32 bits can hold.
  const Case cases[] = {
      {"record refused: 'failed' in any case", R"({"Status": "Request FAILED"})", kPlacements, kKeys,
       "Tessaly: Project record not synced to server for Project ID: " + kTail, false, false, false, 0},
      {"record not JSON", notJson, kPlacements, kKeys, "The project record from the product server could not be read",
       false, false, false, 0},
      {"record number past 32 bits", R"({"CampaignType": 4294967296})", kPlacements, kKeys, "CampaignType", false,
       false, false, 0},
      {"record of the wrong shape", "[true]", kPlacements, kKeys, "must be a JSON object", false, false, false, 0},
      {"placements refused", kProject, "Sorry, project not found", kKeys,
       "Tessaly: Project ad placements were not synced to server for Project ID: " + kTail, true, false, true, 1},
      {"placements 'Data' not an array", kProject, R"({"Data": {"Placement": "MainMenu"}})", kKeys,
       "The ad placements from the product server could not be read", true, false, true, 1},
      {"placement name that is no enumerator", kProject,
       R"({"Data": [{"Placement": "levelfailed", "PlacementType": "Network", "Use": 1}]})", kKeys, "levelfailed", true,
       false, true, 1},
      {"key answer refused", kProject, kPlacements, "Invalid signature",
       "Tessaly: Failed to fetch project mediation keys from server for Project ID" + kTail, true, true, false, 1},
      {"empty key answer", kProject, kPlacements, "",
       "Tessaly: Project mediation keys are not present on server for Project ID: " + kTail, true, true, false, 1},
      {"key list of the wrong shape", kProject, kPlacements, R"({"Data": [{"MediationKey": 7}]})",
       "The mediation keys from the product server could not be read", true, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answers(c.record, c.placements, c.keys);
    // A new capture for each case, so a message from an earlier case cannot satisfy this one.
    engine::LogCapture log;
    RunInitializer();
    const TSKSettings& s = TSKSettings::Instance();
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    EXPECT_EQ(s.CampaignType == CampaignType::CategoryCampaign, c.recordApplied);
    EXPECT_EQ(s.AdPlacement != BundledPlacements(), c.placementsApplied);
    EXPECT_EQ(VTSettings::Instance().MEDKEY_Google == "server-google", c.keysApplied);
    EXPECT_EQ(vantleStarts, c.vantle);
  }
}

TEST_F(RemoteConfig, RecordDefaultsAndPlacementEdges) {
  kittest::ProductServerProcess server(serverData);
  kittest::ServerOption option(server.url());

  // No ShowAds: network ads on; no EnableLog: logging off from then on, so later lines stay silent.
  Answers("{}", R"({"Data": []})", kKeys);
  engine::LogCapture log;
  // Turned off beforehand, so that finding it on afterwards proves the missing ShowAds was read as
  // true.
  prepare = [] { TSKSettings::Instance().EnableAdvertisements = false; };
  RunInitializer();
  EXPECT_TRUE(TSKSettings::Instance().EnableAdvertisements);
  EXPECT_FALSE(SharedUtils::EnableLogs);
  EXPECT_TRUE(TSKSettings::Instance().AdPlacement.empty()) << "an empty array clears every placement";
  EXPECT_FALSE(TSKSettings::GetPlacementByName(PlacementNames::MainMenu));
  EXPECT_TRUE(log.Contains("Tessaly: Project record fetched")) << "logged under the settings' own switch";
  EXPECT_FALSE(log.Contains("Tessaly: Project ad placements fetched"));
  EXPECT_TRUE(log.Contains("EMPTY")) << "written whatever the switch says";
  // Neither an empty placement list nor silent logging holds back the start.
  EXPECT_EQ(vantleStarts, 1);
}

TEST_F(RemoteConfig, SendsUdpAsItsNameAndSendsNothingWithoutAProjectId) {
  kittest::ProductServerProcess server(serverData);
  kittest::ServerOption option(server.url());
  // The project's own placements.json still has two entries, so an empty list after the run can
  // only come from this store folder.
  kittest::WriteFile(project / "UDP" / "placements.json", R"({"Data": []})");
  prepare = [] { TSKSettings::Instance().Platform = Platforms::UDP; };
  RunInitializer();
  const std::vector<std::string> requests = ConfigRequests(server);
  ASSERT_EQ(requests.size(), 3u);
  for (const std::string& r : requests) EXPECT_NE(r.find(R"("Platform":"UDP")"), std::string::npos) << r;
  // The UDP setting changes what is sent, while the shared platform value stays Google.
  EXPECT_EQ(SharedUtils::Platform, Platforms::Google);
  EXPECT_TRUE(TSKSettings::Instance().AdPlacement.empty()) << "the store's own answer was served";

  engine::LogCapture log;
  prepare = [] { TSKSettings::Instance().ProjectID = -1; };
  RunInitializer();
  EXPECT_TRUE(log.Contains("Tessaly: Project Id hasn't been assigned. Please sync this project !"));
  // The same server is still running, so its log keeps the first run's three requests and must not
  // grow.
  EXPECT_EQ(ConfigRequests(server).size(), 3u) << "nothing sent";
}

TEST_F(RemoteConfig, WrongSignatureIsRefusedByTheServer) {
  kittest::WriteFile(project / "signature", "wdk-someone-else-0000000000000000000000000");
  kittest::ProductServerProcess server(serverData);
  kittest::ServerOption option(server.url());
  engine::LogCapture log;
  RunInitializer();
  EXPECT_TRUE(log.Contains("Tessaly: Project record not synced to server for Project ID: " + kTail));
  EXPECT_EQ(vantleStarts, 0);
}

TEST_F(RemoteConfig, NetworkFaultsLogTheRequestErrorAndTheGameGoesOn) {
  struct Case {
    const char* fault;
    std::string logged;
    bool recordApplied;
    int vantle;
  };
  // 10485760 bytes is 10 MiB, over the client's limit. That fault hits only the key request, so
  // the record is still applied; yet a failed transfer, unlike a refusal sent as text, leaves the
  // controller unstarted.
  const Case cases[] = {
      {"/tsk/fetchproject.php=status:500", "Tessaly: HTTP error 500", false, 0},
      {"/tsk/fetchproject.php=close", "Tessaly: transfer closed", false, 0},
      {"/vt/fetchMediationData.php=size:10485760", "Tessaly: the answer is larger than", true, 0},
      {"/tsk/fetchproject.php=garbage", "The project record from the product server could not be read", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Faults are given on the command line, so each case needs its own server process.
    kittest::ProductServerProcess server(serverData, {"--fault", c.fault});
    kittest::ServerOption option(server.url());
    engine::LogCapture log;
    RunInitializer();
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    EXPECT_EQ(TSKSettings::Instance().CampaignType == CampaignType::CategoryCampaign, c.recordApplied);
    EXPECT_EQ(vantleStarts, c.vantle);
  }
}

TEST_F(RemoteConfig, AKeyAnswerThatNeverComesHoldsUpNothingElse) {
  kittest::ProductServerProcess server(serverData, {"--fault", "/vt/fetchMediationData.php=hang"});
  kittest::ServerOption option(server.url());
  RunInitializer(120);  // two seconds of frames; the hung request is cancelled with the world
  // LevelFailed heads the served list, so the placements were applied while the key request was
  // still hanging.
  EXPECT_EQ(TSKSettings::Instance().AdPlacement.front().PlacementName, PlacementNames::LevelFailed);
  EXPECT_EQ(vantleStarts, 0);
  EXPECT_EQ(engine::WebRequest::InFlight(), 0);
}

TEST_F(RemoteConfig, TheCommandLineServerWinsOverTheSettingsAddress) {
  kittest::ProductServerProcess server(serverData);
  const std::string url = server.url();
  {
    kittest::ServerOption option(url);
    // An address where no server is expected: if it were preferred, the real server's log would
    // stay short of three lines.
    prepare = [] { TSKSettings::Instance().ProductServerURL = "http://127.0.0.1:1"; };
    RunInitializer();
    EXPECT_EQ(server.RequestLog(3).size(), 3u);
  }
  // An empty option leaves no command-line server, which lets the settings' address take effect.
  // The log is cumulative, so this second run brings it from 3 to 6.
  kittest::ServerOption none("");
  prepare = [url] { TSKSettings::Instance().ProductServerURL = url + "/"; };
  RunInitializer();
  EXPECT_EQ(server.RequestLog(6).size(), 6u) << "the settings' address, its trailing slash dropped";
}

TEST_F(RemoteConfig, WithoutAServerNothingIsSentAndTheBundledSettingsStay) {
  kittest::ServerOption option("");
  engine::LogCapture log;
  RunInitializer();
  EXPECT_TRUE(log.Contains("Tessaly: no product server configured"));
  EXPECT_TRUE(log.Contains("the game runs on its bundled settings"));
  EXPECT_EQ(TSKSettings::Instance().AdPlacement, BundledPlacements());
  // With no key answer to wait for, the controller is not started at all.
  EXPECT_EQ(vantleStarts, 0);
}

}  // namespace
