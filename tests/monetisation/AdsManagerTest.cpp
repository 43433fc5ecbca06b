// The ads facade: the project and placement switches, the Both rotation on the saved counter,
// house interstitials falling back to network ones, and requests before the start-up.
#include <gtest/gtest.h>

#include "MonetisationSupport.h"
#include "common/TSKSettings.h"
#include "houseads/PelkoAds.h"
#include "kit/AdsManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/sdk/DesktopAnalytics.h"
#include "scenes/KitScenes.h"

using namespace PelkoInteractive;
using Shared::PlacementNames;
using Shared::PlacementTypes;
using Tessaly::AdPlacements;
using Tessaly::TSKSettings;
using Vantle::AdsManager;

class AdsManagerTest : public montest::MonetisationTest {
 protected:
  int House() const { return Logged("Show CrossPromo Called ----------> Placement Name : LevelComplete"); }
  int Network() const { return Logged("Show Advertisement Called ----------> Placement Name : LevelComplete"); }
  int SavedCounter() const { return SavedFile(persistent)["PelkoAdsConditionalCounter"].get<int>(); }
  // A synced house catalogue of one interstitial, its creative on disk unless told otherwise.
  void HouseCatalogue(bool withCreative = true) {
    const std::string file = "17/interstitial.png";
    if (withCreative) {
      std::filesystem::create_directories(persistent / "17");
      std::filesystem::copy_file(std::filesystem::path(SUDS_SAMPLE_CREATIVES) / file, persistent / file,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    scenes::RegisterHouseAdTemplates();
    PelkoAds::PelkoAds& house = *VT()._PelkoAds;
    house.crossPromoURLs = {{"Tile Tower", 17, 2, file, "https://play.google.com/store/apps/details?id=com.studio.17"}};
    house.FetchCompleted = true;
    house.CacheAdPrefabs();
  }
};

TEST_F(AdsManagerTest, BothAlternatesHouseAndNetworkOnTheSavedCounter) {
  BringUp();
  HouseCatalogue();
  const AdPlacements both(true, PlacementNames::LevelComplete, PlacementTypes::Both);
  // From a new record: house, network x4, house, network, then one house in every six.
  struct Call {
    bool house;
    int counterAfter;
  };
  const Call calls[] = {{true, 1},  {false, 2}, {false, 3}, {false, 4}, {false, 5}, {true, 6}, {false, 1},
                        {false, 2}, {false, 3}, {false, 4}, {false, 5}, {true, 6},  {false, 1}};
  int n = 0;
  for (const Call& c : calls) {
    ++n;
    const int house = House(), network = Network();
    AdsManager::ShowAds(both);
    EXPECT_EQ(House() - house, c.house ? 1 : 0) << "call " << n;
    EXPECT_EQ(Network() - network, c.house ? 0 : 1) << "call " << n;
    EXPECT_EQ(Save().PelkoAdsConditionalCounter, c.counterAfter) << "call " << n;
    EXPECT_EQ(SavedCounter(), c.counterAfter) << "saved after call " << n;
  }
}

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
  HouseCatalogue();
  Ads().DisplayBanner();
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, PlacementTypes::CrossPromo});
  EXPECT_EQ(House(), 1);
  EXPECT_FALSE(Ads().banner().visible);
  EXPECT_EQ(Ads().shown(), sdk::TestAds::Shown::None) << "no network interstitial";
}

TEST_F(AdsManagerTest, AHouseInterstitialWithNothingToShowFallsBackToTheNetworkOne) {
  BringUp();
  HouseCatalogue(false);  // listed, but its creative never arrived
  Ads().DisplayBanner();
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, PlacementTypes::CrossPromo});
  EXPECT_EQ(House(), 0);
  EXPECT_EQ(Network(), 1);
  EXPECT_EQ(Ads().shown(), sdk::TestAds::Shown::Interstitial);
  EXPECT_TRUE(Ads().banner().visible) << "the banner stays";
}

TEST_F(AdsManagerTest, AnInterstitialAskedForAgainRightAfterAShowAnswersFalse) {
  BringUp();
  ASSERT_TRUE(VT().ShowInterstitial());
  Run(0.4);
  EXPECT_FALSE(VT().ShowInterstitial()) << "the first one is still on screen and the next not loaded";
  EXPECT_EQ(Logged("Showing Interstitial."), 1);
  Ads().CloseShownAd();
  Run(0.6);  // the next one loads
  Ads().ShowRewardedVideo();
  ASSERT_TRUE(VT().isInterstitialLoaded);
  EXPECT_FALSE(VT().ShowInterstitial()) << "loaded, but another ad is on screen";
  EXPECT_EQ(Logged("Showing Interstitial."), 1);
}

TEST_F(AdsManagerTest, SwitchesDecideBeforeAnythingIsShown) {
  BringUp();
  TSKSettings& settings = TSKSettings::Instance();
  settings.EnableCrossPromo = false;
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, PlacementTypes::CrossPromo});
  EXPECT_EQ(Network() + House(), 0) << "cross-promotion off: a CrossPromo placement shows nothing";
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, PlacementTypes::Both});
  EXPECT_EQ(Network(), 1) << "Both without cross-promotion is a network interstitial";
  EXPECT_EQ(Save().PelkoAdsConditionalCounter, 0) << "and leaves the counter";
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, static_cast<PlacementTypes>(7)});
  AdsManager::ShowAds({false, PlacementNames::LevelComplete, PlacementTypes::Network});
  EXPECT_EQ(Logged("Ads are turned off for this Placement !"), 1);
  settings.EnableAdvertisements = false;
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, PlacementTypes::Network});
  EXPECT_EQ(Logged("Ads are turned off for this Project !"), 1);
  EXPECT_EQ(Network(), 1) << "an unknown type and the switches showed nothing";

  AdsManager::ShowBanner(PlacementNames::MainMenu);
  AdsManager::ShowAdvertisement(PlacementNames::MainMenu);  // the timed interstitial's way in
  EXPECT_FALSE(Ads().banner().visible) << "network ads off: no banner";
  EXPECT_EQ(Network(), 1) << "and no interstitial";
}

TEST_F(AdsManagerTest, RequestsBeforeTheStartUpStartItOnceAndAreServedAfterIt) {
  engine::PlayerPrefs::SetInt("ConsentGiven", 1);
  Vantle::VTSettings::Instance().MEDKEY_Google = "test-key";
  AdsManager::ShowBanner(PlacementNames::MainMenu);
  AdsManager::HideBanner();
  AdsManager::ShowBanner(PlacementNames::MainMenu);  // the newest wish for the banner wins
  AdsManager::LevelStartEvent(3);
  EXPECT_EQ(Logged("Vantle Instance Not Initialized !"), 4);
  EXPECT_TRUE(VT().IsPassRunning()) << "one pass started";
  EXPECT_FALSE(AdsManager::IsRewardVideoAvailable());
  Run(2);
  ASSERT_TRUE(VT().IsInitialized);
  EXPECT_TRUE(Ads().banner().visible) << "the waiting banner shows once loaded";
  EXPECT_EQ(Logged("Show Banner Called ----------> Placement Name : MainMenu"), 1);
  EXPECT_EQ(Logged("Hide Banner Called ---------->"), 0);
  EXPECT_EQ(Logged("Mediation start-up is already running; this request waits for it."), 0);
  const std::string events = kittest::ReadFile(sdk::DesktopAnalyticsSdk()->file());
  EXPECT_NE(events.find(R"("status":"Start","levels":["3"])"), std::string::npos) << events;
}

TEST_F(AdsManagerTest, WithoutAControllerEveryRequestIsDroppedWithAWarning) {
  world->Destroy(VT().gameObject());
  Run(kFrame);
  AdsManager::ShowBanner(PlacementNames::MainMenu);
  EXPECT_EQ(Logged("Vantle Instance Not Available !"), 1);
  EXPECT_FALSE(AdsManager::IsRewardVideoAvailable());
}
