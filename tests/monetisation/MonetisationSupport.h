#pragma once
// Scaffolding for the monetisation tests: a game-flow test (world, kit statics, game manager and
// with it the mediation controller) with fresh desktop SDKs, logs switched on and captured, and
// a way to bring the controller up with an app key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/SharedUtils.h"
#include "monetisation/VTServiceSettings.h"
#include "monetisation/VTSettings.h"
#include "monetisation/Vantle.h"
#include "platform/engine/Debug.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Mediation.h"
#include "platform/sdk/TestAds.h"
#include "scenes/Scenes.h"
#include "tests/kit/KitPanelsSupport.h"

namespace montest {

class MonetisationTest : public flowtest::PanelsTest {
 protected:
  engine::LogCapture log;

  MonetisationTest() {
    sdk::TestAdsSettings s;
    s.loadDelaySeconds = 0.5;
    s.seed = 1;
    sdk::SetMediationSdk(std::make_unique<sdk::TestAds>(s));
    sdk::SetAnalyticsSdk(nullptr);
    sdk::SetAttributionSdk(nullptr);
    PelkoInteractive::Shared::SharedUtils::EnableLogs = true;
    scenes::RegisterMonetisationContent();
    PelkoInteractive::Tessaly::GameManager::Instance().InitializeGame();
  }
  ~MonetisationTest() override { world.reset(); }

  PelkoInteractive::Vantle::Vantle& VT() { return *PelkoInteractive::Vantle::Vantle::Instance(); }
  sdk::TestAds& Ads() { return *sdk::DesktopTestAds(); }

  PelkoInteractive::Tessaly::SaveData& Save() { return *PelkoInteractive::Tessaly::SaveData::Instance; }

  // Starts the SDK with an app key and lets the first banner, interstitial and rewarded video load.
  void BringUp() {
    PelkoInteractive::Vantle::VTSettings::Instance().MEDKEY_Google = "test-key";
    VT().InitializeMediation();
    Run(0.6);
  }

  // How many monetisation or kit log lines read exactly text (after the family prefix).
  int Logged(const std::string& text) const {
    int n = 0;
    for (const auto& l : log.lines) n += l.text == "Strova: " + text || l.text == "Tessaly: " + text;
    return n;
  }
};

}  // namespace montest
