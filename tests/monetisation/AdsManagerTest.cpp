// The ads facade: the project and placement switches, the Both rotation on the saved counter,
// house interstitials falling back to network ones, and requests before the start-up.
#include <gtest/gtest.h>

#include "MonetisationSupport.h"
#include "common/TSKSettings.h"
#include "houseads/PelkoAds.h"
#include "kit/AdsManager.h"
#include "kit/GameManager.h"

using namespace PelkoInteractive;
using Shared::PlacementNames;
using Shared::PlacementTypes;
using Tessaly::AdPlacements;
using Tessaly::TSKSettings;
using Vantle::AdsManager;

// Each test sends requests through the static AdsManager calls and judges the routing by what was
// logged and by the state of the test ad SDK. House() and Network() count whole log lines since
// the fixture was built, so tests that make several requests compare the counts or allow for
// earlier ones. Most tests first call BringUp(), which gives the SDK a key and time to load its
// ads; the last two leave it out, because they cover requests that arrive with the controller not
// started or gone.
class AdsManagerTest : public montest::MonetisationTest {
 protected:
  // The routing on its own: the bundled pacing is switched off here and tested by itself below.
  AdsManagerTest() {
    // Both values sit in a shared settings object, so zeroing them here reaches the code under
    // test. A test that wants the pacing has to call ResetInstance() first, as the next one does.
    TSKSettings::Instance().InterstitialsAfterLevel = 0;
    TSKSettings::Instance().InterstitialPlayGapSeconds = 0;
  }
  // Logged() compares the whole text, so these two counters see requests for LevelComplete and no
  // other placement.
  int House() const { return Logged("Show CrossPromo Called ----------> Placement Name : LevelComplete"); }
  int Network() const { return Logged("Show Advertisement Called ----------> Placement Name : LevelComplete"); }
  // Reads the counter back from the saved file instead of from Save(), so a counter changed in
  // memory but not written shows up as a mismatch.
  int SavedCounter() const { return SavedFile(persistent)["PelkoAdsConditionalCounter"].get<int>(); }
};

// The bundled pacing: nothing until level 3 is complete, then one interstitial per 60 s of play,
// whoever asks (a placement or the timed gate) and whichever kind (house or network) would show.
TEST_F(AdsManagerTest, InterstitialsWaitForLevelThreeAndSixtySecondsOfPlay) {
  // Without this the zeros from the fixture's constructor would stay in force and the early steps
  // below would show an ad.
  TSKSettings::ResetInstance();  // the bundled settings again
  for (const PlacementNames off : {PlacementNames::PauseScreen, PlacementNames::PlayerSelection}) {
    const auto placement = TSKSettings::GetPlacementByName(off);
    ASSERT_TRUE(placement);
    EXPECT_FALSE(placement->Use) << "no interstitial on pause or on opening the Washers panel";
  }
  BringUp();
  Tessaly::GameManager& gm = Tessaly::GameManager::Instance();
  const AdPlacements network(true, PlacementNames::LevelComplete, PlacementTypes::Network);
  struct Step {
    int level;
    double playSecondsBefore;  // play added before the request
    bool shown;
  };
  // Level is the one being played, so 3 still means that level 3 is not complete, however long the
  // play. At step 3 both conditions hold and an ad shows, which restarts the clock. Then 30 s and
  // 30 + 29 = 59 s are too short, 60.5 s is enough, and 0.5 s after that ad is too short again.
  const Step steps[] = {{1, 200, false}, {3, 200, false}, {4, 0, true},   {4, 30, false},
                        {5, 29, false},  {5, 1.5, true},  {5, 0.5, false}};
  int n = 0;
  for (const Step& st : steps) {
    ++n;
    Save().Level = st.level;
    gm.PlaySeconds += st.playSecondsBefore;
    const int before = Network();
    AdsManager::ShowAds(network);
    EXPECT_EQ(Network() - before, st.shown ? 1 : 0) << "step " << n;
    // An interstitial left open would stand in the way of the next step, so it is closed here. The
    // 0.6 s that follow exceed the test SDK's load delay of 0.5 s, so a refusal in the next step
    // comes from the pacing and not from an ad that is still loading.
    if (Ads().shown() != sdk::TestAds::Shown::None) Ads().CloseShownAd();
    Run(0.6);  // the next one loads
  }
  EXPECT_GE(Logged("Interstitial paced ----------> Placement Name : LevelComplete (level 3, none until level 3 is "
                   "complete)"),
            1);
  // The house kind counts against the same clock.
  VT()._PelkoAds->FetchCompleted = true;
  // With the 0.5 s left over from the last step this makes 60.5 s, so the house interstitial may
  // show.
  gm.PlaySeconds += 60;
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, PlacementTypes::CrossPromo});
  EXPECT_EQ(House(), 1);
  // Opens the timed gate straight after the house interstitial. Had the house kind not restarted
  // the clock, a network request for MainMenu would be logged here.
  gm.showAd = true;
  gm.CheckAdStatus(PlacementNames::MainMenu);
  EXPECT_EQ(Logged("Show Advertisement Called ----------> Placement Name : MainMenu"), 0);
}

TEST_F(AdsManagerTest, BothAlternatesHouseAndNetworkOnTheSavedCounter) {
  BringUp();
  VT()._PelkoAds->FetchCompleted = true;  // the house catalogue is loaded
  const AdPlacements both(true, PlacementNames::LevelComplete, PlacementTypes::Both);
  // From a new record: house, network x4, house, network, then one house in every six.
  struct Call {
    bool house;
    int counterAfter;
  };
  // The saved counter picks the kind. From 0 the call is a house one and leaves 1; from 1 to 4 it
  // is a network one and adds one; from 5 it is a house one and leaves 6; from 6 it wraps to 1
  // with a network one. The 0 of a new record does not come back, which is why the first house
  // call falls outside the cycle of six.
  const Call calls[] = {{true, 1},  {false, 2}, {false, 3}, {false, 4}, {false, 5}, {true, 6}, {false, 1},
                        {false, 2}, {false, 3}, {false, 4}, {false, 5}, {true, 6},  {false, 1}};
  int n = 0;
  for (const Call& c : calls) {
    ++n;
    // Taking both counts before the call proves that it raised one of them by one and left the
    // other alone.
    const int house = House(), network = Network();
    AdsManager::ShowAds(both);
    EXPECT_EQ(House() - house, c.house ? 1 : 0) << "call " << n;
    EXPECT_EQ(Network() - network, c.house ? 0 : 1) << "call " << n;
    EXPECT_EQ(Save().PelkoAdsConditionalCounter, c.counterAfter) << "call " << n;
    // Checked after every call, so a counter that reached the file only at some later save would
    // fail.
    EXPECT_EQ(SavedCounter(), c.counterAfter) << "saved after call " << n;
  }
}

// FetchCompleted is not set here, unlike in the tests that expect a house interstitial.
TEST_F(AdsManagerTest, HouseChoicesFallBackToTheNetworkWhileTheCatalogueIsNotLoaded) {
  BringUp();
  Ads().DisplayBanner();
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, PlacementTypes::CrossPromo});
  EXPECT_EQ(Network(), 1);
  EXPECT_EQ(Ads().shown(), sdk::TestAds::Shown::Interstitial);
  EXPECT_TRUE(Ads().banner().visible) << "the banner stays";
  EXPECT_EQ(House(), 0);
}

TEST_F(AdsManagerTest, ASuccessfulHouseInterstitialRemovesTheBanner) {
  BringUp();
  VT()._PelkoAds->FetchCompleted = true;
  // The banner has to be up before the request, or its absence afterwards would prove nothing.
  Ads().DisplayBanner();
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, PlacementTypes::CrossPromo});
  EXPECT_EQ(House(), 1);
  EXPECT_FALSE(Ads().banner().visible);
  EXPECT_EQ(Ads().shown(), sdk::TestAds::Shown::None) << "no network interstitial";
}

// The steps share one settings object and running counts, so their order matters. The single
// network interstitial comes from the Both request, and the later check for 1 shows that nothing
// was added after it.
TEST_F(AdsManagerTest, SwitchesDecideBeforeAnythingIsShown) {
  BringUp();
  TSKSettings& settings = TSKSettings::Instance();
  settings.EnableCrossPromo = false;
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, PlacementTypes::CrossPromo});
  EXPECT_EQ(Network() + House(), 0) << "cross-promotion off: a CrossPromo placement shows nothing";
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, PlacementTypes::Both});
  EXPECT_EQ(Network(), 1) << "Both without cross-promotion is a network interstitial";
  EXPECT_EQ(Save().PelkoAdsConditionalCounter, 0) << "and leaves the counter";
  // 7 stands for a value outside the known types; the request is dropped without either kind being
  // shown.
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, static_cast<PlacementTypes>(7)});
  AdsManager::ShowAds({false, PlacementNames::LevelComplete, PlacementTypes::Network});
  EXPECT_EQ(Logged("Ads are turned off for this Placement !"), 1);
  settings.EnableAdvertisements = false;
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, PlacementTypes::Network});
  EXPECT_EQ(Logged("Ads are turned off for this Project !"), 1);
  EXPECT_EQ(Network(), 1) << "an unknown type and the switches showed nothing";

  AdsManager::ShowBanner(PlacementNames::MainMenu);
  EXPECT_TRUE(Ads().banner().visible) << "the project switch does not hold the banner back";
}

// BringUp() is left out on purpose: the request finds the controller present but not initialized,
// is dropped, and sets off the consent flow.
TEST_F(AdsManagerTest, ARequestBeforeTheStartUpIsDroppedAndStartsItAgain) {
  AdsManager::ShowAdvertisement(PlacementNames::LevelComplete);
  EXPECT_EQ(Logged("Vantle Instance Not Initialized !"), 1);
  EXPECT_TRUE(VT()._Privacy) << "a consent flow started";
  EXPECT_EQ(Network(), 0);
  EXPECT_FALSE(AdsManager::IsRewardVideoAvailable());
}

TEST_F(AdsManagerTest, WithoutAControllerEveryRequestIsDroppedWithAWarning) {
  // VT() dereferences the controller's instance, so it must not be used after this line; the rest
  // goes through AdsManager. The frame that follows lets the destruction take effect.
  world->Destroy(VT().gameObject());
  Run(kFrame);
  AdsManager::ShowBanner(PlacementNames::MainMenu);
  EXPECT_EQ(Logged("Vantle Instance Not Available !"), 1);
  EXPECT_FALSE(AdsManager::IsRewardVideoAvailable());
}
