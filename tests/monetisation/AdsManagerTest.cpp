// The ads facade: the project and placement switches, the Both rotation on the saved counter,
// house interstitials falling back to network ones, and requests before the start-up.
#include <gtest/gtest.h>

#include "MonetisationSupport.h"
#include "common/TSKSettings.h"
#include "houseads/PelkoAds.h"
#include "kit/AdsManager.h"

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
};

TEST_F(AdsManagerTest, BothAlternatesHouseAndNetworkOnTheSavedCounter) {
  BringUp();
  VT()._PelkoAds->FetchCompleted = true;  // the house catalogue is loaded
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
  VT()._PelkoAds->FetchCompleted = true;
  Ads().DisplayBanner();
  AdsManager::ShowAds({true, PlacementNames::LevelComplete, PlacementTypes::CrossPromo});
  EXPECT_EQ(House(), 1);
  EXPECT_FALSE(Ads().banner().visible);
  EXPECT_EQ(Ads().shown(), sdk::TestAds::Shown::None) << "no network interstitial";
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
  EXPECT_TRUE(Ads().banner().visible) << "the project switch does not hold the banner back";
}

TEST_F(AdsManagerTest, ARequestBeforeTheStartUpIsDroppedAndStartsItAgain) {
  AdsManager::ShowAdvertisement(PlacementNames::LevelComplete);
  EXPECT_EQ(Logged("Vantle Instance Not Initialized !"), 1);
  EXPECT_TRUE(VT()._Privacy) << "a consent flow started";
  EXPECT_EQ(Network(), 0);
  EXPECT_FALSE(AdsManager::IsRewardVideoAvailable());
}

TEST_F(AdsManagerTest, WithoutAControllerEveryRequestIsDroppedWithAWarning) {
  world->Destroy(VT().gameObject());
  Run(kFrame);
  AdsManager::ShowBanner(PlacementNames::MainMenu);
  EXPECT_EQ(Logged("Vantle Instance Not Available !"), 1);
  EXPECT_FALSE(AdsManager::IsRewardVideoAvailable());
}
