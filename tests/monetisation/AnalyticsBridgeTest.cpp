// The analytics bridge: its log lines and the SDK events they stand for, identifiers with
// colons passed on, and a missing configuration template.
#include <gtest/gtest.h>

#include "MonetisationSupport.h"
#include "monetisation/VT_GameAnalytics.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/DesktopAnalytics.h"

using namespace PelkoInteractive;
using Shared::AdTypes;
using Strova::VT_GameAnalytics;

// Compares what the bridge logs with what reaches the analytics SDK. A trace listener copies the
// SDK's analytics calls into events in the order they are made, while the inherited log capture
// holds the readable lines. Bridge() makes a component and initializes it, so with the template in
// place the first event is the Initialize call and the test's own calls follow from index 1.
class AnalyticsBridgeTest : public montest::MonetisationTest {
 protected:
  std::vector<engine::Trace::Fields> events;
  // Declared after events, so the vector exists before the listener can write to it. The base
  // constructor has already run by then, so trace records from its set-up are not collected.
  int id = engine::Trace::AddListener([this](const engine::Trace::Fields& l) {
    if (l["kind"] == "sdk" && l["sdk"] == "analytics") events.push_back(l);
  });
  // The listener holds this fixture's address and has to go before events does. This body also
  // runs before the base destructor takes the world down, so records from that teardown are not
  // collected.
  ~AnalyticsBridgeTest() override { engine::Trace::RemoveListener(id); }

  VT_GameAnalytics& Bridge() {
    auto& bridge = engine::GameObject::Create("Bridge").AddComponent<VT_GameAnalytics>();
    bridge.InitializeAnalytics();
    return bridge;
  }
};

TEST_F(AnalyticsBridgeTest, SendsProgressionsAndDesignEventsWithTheirLogLines) {
  VT_GameAnalytics& bridge = Bridge();
  // The platform is a static value and becomes part of the design event's identifier, so it is set
  // before the cross-promotion calls.
  Shared::SharedUtils::Platform = Shared::Platforms::Amazon;
  bridge.SceneLoadEvent("GamePlay", 7);
  bridge.LevelWinEvent("7");
  bridge.CrossPromoAdClicked(AdTypes::BANNER, "Foo");
  bridge.CrossPromoAdDisplayed(AdTypes::ICON, "Foo: The Sequel");

  EXPECT_EQ(Logged("Setting up GameAnalytics !"), 1);
  EXPECT_EQ(Logged("GameAnalytics: Scene Started -> Scene Name : GamePlay | Level : 7"), 1);
  EXPECT_EQ(Logged("GameAnalytics: Level Win -> Level : 7"), 1);
  EXPECT_EQ(Logged("GameAnalytics: PelkoAds [BANNER] : Clicked -> Application Name : Foo Platform: Amazon"), 1);
  // One Initialize, two progressions and two design events. It is an ASSERT because the lines
  // below index into the vector.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0]["call"], "Initialize");
  EXPECT_EQ(events[1]["args"]["status"], "Start");
  EXPECT_EQ(events[1]["args"]["levels"], (engine::Trace::Fields{"GamePlay", "7"}));
  EXPECT_EQ(events[2]["args"]["status"], "Complete");
  EXPECT_EQ(events[2]["args"]["levels"], engine::Trace::Fields{"7"});
  // The identifier joins its parts with colons: group, action, platform, ad type, application. A
  // name with a colon of its own, as in the next event, therefore adds one more.
  EXPECT_EQ(events[3]["args"]["id"], "PelkoAds:Clicked:Amazon:BANNER:Foo");
  EXPECT_EQ(events[4]["args"]["id"], "PelkoAds:Displayed:Amazon:ICON:Foo: The Sequel") << "colons pass unchanged";
}

TEST_F(AnalyticsBridgeTest, AMissingConfigurationTemplateIsAClearErrorAndTheGameGoesOn) {
  // Has to come before Bridge(), which initializes the analytics and looks for the template.
  engine::Resources::UnregisterTemplate(VT_GameAnalytics::kConfigurationTemplate);
  VT_GameAnalytics& bridge = Bridge();
  EXPECT_TRUE(log.Contains("GameAnalytics: the configuration template \"GameAnalytics/GameAnalytics\" is missing"));
  bridge.LevelStartEvent("3");  // logged; the SDK drops it
  EXPECT_EQ(Logged("GameAnalytics: Level Start -> Level : 3"), 1);
  EXPECT_FALSE(sdk::DesktopAnalyticsSdk()->initialized());
}
