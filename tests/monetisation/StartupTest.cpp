// The mediation start-up against loopback services: region detection and the consent flows,
// the mediation server's answers (good, failed, empty, garbled), the key of each store, and
// ad requests before the start-up that must not stack consent dialogues.
#include <gtest/gtest.h>

#include "LoopbackServices.h"
#include "MonetisationSupport.h"
#include "kit/AdsManager.h"
#include "kit/GameManager.h"
#include "monetisation/VT_PrivacyConsent.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/WebRequest.h"

using namespace PelkoInteractive;
using Vantle::EEARegionStatus;
using Vantle::VT_PrivacyConsent;
using Vantle::VTSettings;

// Runs the start-up over real HTTP requests to a local server whose answers each test sets
// beforehand. The full path is Initialize(), the region request, the consent decision, the
// mediation request and the SDK start, which sets IsInitialized. Tests of consent enter through
// Start(), tests of the server's answers through StartMediation(), and the key choice through
// InitializeMediation(). Preferences, settings, the SDK and the launch options outlive a single
// pass, so loops reset the ones that would otherwise decide the next case.
class StartupTest : public montest::MonetisationTest {
 protected:
  montest::LoopbackServices services;

  StartupTest() {
    engine::LaunchOptions options;
    options.serverUrl = services.Url();
    options.consentUrl = services.Url() + "/";
    engine::LaunchOptions::SetCurrent(options);
    // Dropped after the options are set, so that the service settings are built again with the
    // loopback addresses.
    Vantle::VTServiceSettings::ResetInstance();
  }

  // Frames until done() holds, letting the network answer between them.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) {
      // Replies arrive in real time while Step() advances game time. Without this wait the loop
      // could use up all its frames before the server has answered.
      engine::WebRequest::WaitForActivity(kFrame);
      world->Step(kFrame);
    }
    return done();
  }
  // Starts a pass and waits for its consent decision (dialogue shown or start-up ended).
  VT_PrivacyConsent& Start() {
    VT().Initialize();
    VT_PrivacyConsent& flow = *VT()._Privacy;
    // The dialogue object exists once the decision is made, even if it is not shown, so this wait
    // ends for either outcome; DialogueShown() tells them apart.
    EXPECT_TRUE(RunUntil([&] { return static_cast<bool>(flow.ConsentDialogue); }));
    return flow;
  }
  bool DialogueShown(VT_PrivacyConsent& flow) const {
    return flow.ConsentDialogue && flow.ConsentDialogue->activeSelf();
  }
  // The default of -1 marks a missing entry. The stored values are 0 for refused, 1 for given and
  // 2 for not yet decided.
  static int Stored() { return engine::PlayerPrefs::GetInt("ConsentGiven", -1); }
};

TEST_F(StartupTest, TheRegionReplyDecidesWhetherTheDialogueShows) {
  struct Case {
    montest::LoopbackServices::Answer reply;
    EEARegionStatus region;
  };
  // A Boolean true in a successful reply is what counts as inside the EEA. A readable object
  // without the key counts as outside. An empty body, a page that is not JSON, a value of the
  // wrong type or an HTTP error leaves the region unknown, which shows no dialogue and stores 1,
  // just like outside.
  const Case cases[] = {
      {{200, R"({"is_request_in_eea_or_unknown":true,"other":1})"}, EEARegionStatus::InEEA},
      {{200, R"({"is_request_in_eea_or_unknown":false})"}, EEARegionStatus::NotInEEA},
      {{200, R"({"vendors":[]})"}, EEARegionStatus::NotInEEA},  // the key reads as false
      {{200, ""}, EEARegionStatus::Unknown},
      {{200, "<html>captive portal</html>"}, EEARegionStatus::Unknown},
      {{200, R"({"is_request_in_eea_or_unknown":"yes"})"}, EEARegionStatus::Unknown},
      {{500, R"({"is_request_in_eea_or_unknown":true})"}, EEARegionStatus::Unknown},  // an HTTP error
  };
  for (const Case& c : cases) {
    // Otherwise the value stored by the previous case would still be there and could settle the
    // decision.
    engine::PlayerPrefs::DeleteAll();
    services.SetRegion(c.reply);
    VT_PrivacyConsent& flow = Start();
    const bool eea = c.region == EEARegionStatus::InEEA;
    EXPECT_EQ(flow.Region, c.region) << c.reply.body;
    EXPECT_EQ(DialogueShown(flow), eea) << c.reply.body;
    EXPECT_EQ(Stored(), eea ? 2 : 1) << c.reply.body;
    // While the dialogue waits, the game is slowed to a thousandth of its speed, not stopped.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), eea ? 0.001f : 1.0f) << c.reply.body;
    if (eea) flow.ConsentDialogue->GetComponent<Vantle::ConsentDialogue>()->CloseConsentDialogue();
    EXPECT_TRUE(RunUntil([&] { return VT().IsInitialized; })) << "the start-up goes on";
  }
}

TEST_F(StartupTest, WithoutAConsentEndpointConsentCountsAsGivenAndNoDialogueShows) {
  engine::LaunchOptions::SetCurrent({});
  Vantle::VTServiceSettings::ResetInstance();
  // A refusal is stored first, to show that it is replaced when no region can be determined.
  engine::PlayerPrefs::SetInt("ConsentGiven", 0);
  VT_PrivacyConsent& flow = Start();
  EXPECT_EQ(flow.Region, EEARegionStatus::Unknown);
  EXPECT_FALSE(DialogueShown(flow));
  EXPECT_EQ(Stored(), 1) << "a stored 0 outside the EEA is overwritten";
  EXPECT_TRUE(log.Contains("Region Status : Validate EEA region status via Google service error: no consent endpoint"));
  // The loopback server is still running, so a count of 0 proves that no request was made.
  EXPECT_EQ(services.RegionRequests(), 0);
}

TEST_F(StartupTest, InTheEeaTheDialogueAsksAndTheChoiceIsStored) {
  services.SetRegion({200, R"({"is_request_in_eea_or_unknown":true})"});
  struct Case {
    bool consent;
    int stored;
  };
  for (const Case c : {Case{true, 1}, Case{false, 0}}) {
    engine::PlayerPrefs::DeleteAll();
    sdk::SetMediationSdk(std::make_unique<sdk::TestAds>());  // as at a fresh launch
    // Left true by the first case, this flag would end the wait for the second start-up at once,
    // before the SDK had received its choice.
    VT().IsInitialized = false;
    VT_PrivacyConsent& flow = Start();
    ASSERT_TRUE(DialogueShown(flow));
    Vantle::ConsentDialogue& d = *flow.ConsentDialogue->GetComponent<Vantle::ConsentDialogue>();
    EXPECT_TRUE(d.ConsentToggle->isOn()) << "consent is pre-selected";
    EXPECT_EQ(d.PrivacyText->text, "I accept <color=#000080ff>Wendrake's</color> Privacy Policy.");
    EXPECT_EQ(
        d.ConsentText->text,
        "I consent to Wendrake's use of my data to optimize the services offered to me and to show me relevant ads.");
    EXPECT_FALSE(d.AcceptButton->interactable) << "the privacy policy is not yet accepted";
    // The accept button follows the privacy toggle in both directions. The consent toggle does not
    // lock it, since refusing consent is a valid answer, as the second case shows.
    d.PrivacyToggle->SetIsOn(true);
    EXPECT_TRUE(d.AcceptButton->interactable);
    d.PrivacyToggle->SetIsOn(false);
    EXPECT_FALSE(d.AcceptButton->interactable);
    EXPECT_FALSE(d.CloseButton->interactable) << "in the EEA the close button follows the privacy toggle";
    d.PrivacyToggle->SetIsOn(true);
    // Set before the click, because accepting is what stores the toggle's state.
    d.ConsentToggle->SetIsOn(c.consent);
    d.AcceptButton->Click();
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_FALSE(DialogueShown(flow));
    EXPECT_TRUE(RunUntil([&] { return VT().IsInitialized; }));
    EXPECT_EQ(Ads().consent(), c.consent) << "the SDK starts with the stored choice";
  }
}

TEST_F(StartupTest, ClosingInTheEeaStoresNothingAndAsksAgainAtTheNextStart) {
  services.SetRegion({200, R"({"is_request_in_eea_or_unknown":true})"});
  engine::PlayerPrefs::DeleteAll();
  VT_PrivacyConsent& flow = Start();
  flow.ConsentDialogue->GetComponent<Vantle::ConsentDialogue>()->CloseButton->Click();
  // The 2 is the undecided value present since the dialogue opened; closing leaves it as it is.
  EXPECT_EQ(Stored(), 2);
  EXPECT_TRUE(RunUntil([&] { return VT().IsInitialized; }));
  EXPECT_FALSE(Ads().consent()) << "undecided is not consent";

  // A stored 2 brings the dialogue back, while the stored refusal in the next test does not.
  VT_PrivacyConsent& next = Start();  // as at the next launch
  EXPECT_TRUE(DialogueShown(next));
}

TEST_F(StartupTest, AStoredRefusalInTheEeaIsNotAskedAgainButTheMenuReopensTheDialogue) {
  services.SetRegion({200, R"({"is_request_in_eea_or_unknown":true})"});
  engine::PlayerPrefs::SetInt("ConsentGiven", 0);
  VT_PrivacyConsent& flow = Start();
  EXPECT_FALSE(DialogueShown(flow));
  EXPECT_TRUE(RunUntil([&] { return VT().IsInitialized; }));
  // Opens the dialogue of the existing flow again, and with it the slowed time.
  VT().ShowConsentDialogue();
  EXPECT_TRUE(DialogueShown(flow));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.001f);
}

TEST_F(StartupTest, RequestsWhileTheDialogueWaitsStartOneMoreFlowAndNoMore) {
  services.SetRegion({200, R"({"is_request_in_eea_or_unknown":true})"});
  engine::PlayerPrefs::DeleteAll();
  Start();
  // The first of the five calls starts the second flow, and the other four find a start-up running
  // and are logged as waiting, hence the 4 below.
  for (int i = 0; i < 5; ++i) Vantle::AdsManager::ShowBanner(Shared::PlacementNames::MainMenu);
  RunUntil([&] { return services.RegionRequests() >= 2; });
  // Reaching two requests is not enough; the extra half second gives an unwanted third one time to
  // arrive.
  Run(0.5);
  EXPECT_EQ(services.RegionRequests(), 2) << "the second flow of the Part's last edge case, then a cap";
  EXPECT_EQ(Logged("Mediation start-up is already running; this request waits for it."), 4);
  std::vector<VT_PrivacyConsent*> flows;
  world->FindObjectsOfType(flows);
  EXPECT_EQ(flows.size(), 2u);
}

TEST_F(StartupTest, EveryMediationServerAnswerLeadsToTheSdkStart) {
  struct Case {
    std::string body;
    std::string logged;
    std::string key;  // the app key the SDK starts with
  };
  // Two JSON documents, one to a line: the first holds the banner settings, the second the keys.
  // The spaces around the key are there to be trimmed.
  const std::string good = R"({"Data":[{"Platform":"Google","BannerSize":3,"BannerPosition":1}]})"
                           "\n"
                           R"({"Data":[{"Platform":"Google","Network":"ISKey","AdKey":" server-key "}]})";
  // An answer that brings no usable key leaves the bundled one in force. The empty Data object is
  // a single line and fails the line count, while the garbage has two lines, passes that count and
  // fails in the parser.
  const Case cases[] = {
      {good, "Mediation data fetched from server !", "server-key"},
      {"Failed to find project", "Failed to find project", "bundled-google-app-key"},
      {"Invalid Signature", "Invalid Signature", "bundled-google-app-key"},
      {"No Data", "Mediation data is not available on the server for this project!", "bundled-google-app-key"},
      {R"({"Data":[]})", "Mediation data from the server has fewer than two lines; the keys in force are kept.",
       "bundled-google-app-key"},
      {"garbage\nmore garbage", "Mediation data from the server could not be read", "bundled-google-app-key"},
  };
  for (const Case& c : cases) {
    // The first case puts the server's key into these settings; kept, it would hide the bundled
    // key that the later cases expect. The log is cleared for a like reason, as Contains() would
    // also find lines from earlier cases.
    VTSettings::ResetInstance();
    sdk::SetMediationSdk(std::make_unique<sdk::TestAds>());
    VT().IsInitialized = false;
    log.lines.clear();
    services.SetMediation({200, c.body});
    VT().StartMediation();
    ASSERT_TRUE(RunUntil([&] { return VT().IsInitialized; })) << c.body;
    EXPECT_TRUE(log.Contains(c.logged)) << c.body;
    EXPECT_EQ(Ads().appKey(), c.key) << c.body;
    EXPECT_TRUE(log.Contains("Initializing Crosspromo!")) << c.body;
    if (c.key == "server-key") {
      // BannerSize 3 in the answer reads back as BANNER, and BannerPosition 1 as Top.
      EXPECT_EQ(VTSettings::GetBannerSize(), Vantle::BannerSizes::BANNER) << "the answer's banner";
      EXPECT_EQ(Ads().banner().position, sdk::BannerPosition::Top);
    }
  }
  // The first form posted belongs to the first case; its fields are checked for their order as
  // well as their presence.
  const std::string form = services.Forms().front();
  EXPECT_EQ(form.substr(0, 10), "Signature=");
  EXPECT_NE(form.find("&ProjectId="), std::string::npos);
  EXPECT_LT(form.find("&ProjectId="), form.find("&Platform=Google"));
}

TEST_F(StartupTest, AnUnreachableServerKeepsTheBundledKeys) {
  engine::LaunchOptions options;
  options.serverUrl = "http://127.0.0.1:9";  // discard port: nothing answers
  engine::LaunchOptions::SetCurrent(options);
  VT().StartMediation();
  // A failed connection must still end in a started SDK, just as a refused answer does.
  ASSERT_TRUE(RunUntil([&] { return VT().IsInitialized; }));
  EXPECT_EQ(Ads().appKey(), "bundled-google-app-key");
}

TEST_F(StartupTest, EachStoreStartsTheSdkWithItsKey) {
  struct Case {
    Shared::Platforms platform;
    const char* key;
  };
  // Google, Amazon and UDP share the Google key, and Apple has its own.
  for (const Case c : {Case{Shared::Platforms::Google, "g"}, Case{Shared::Platforms::Amazon, "g"},
                       Case{Shared::Platforms::UDP, "g"}, Case{Shared::Platforms::Apple, "a"}}) {
    VTSettings& s = VTSettings::Instance();
    s.Platform = c.platform;
    s.MEDKEY_Google = "g";
    // Given a value of its own so that using it would show up as a mismatch in the Amazon case.
    s.MEDKEY_Amazon = "amazon-never-used";
    s.MEDKEY_Apple = "a";
    VT().InitializeMediation();
    EXPECT_EQ(VT().MED_KEY, c.key) << EnumText(c.platform);
  }
}
