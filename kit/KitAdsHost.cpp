// The kit's answers to the mediation: a closed consent dialogue checks the main menu's ads again,
// a closed interstitial restarts the interface's ad timer.
#include "kit/GameManager.h"
#include "kit/KitHosts.h"
#include "kit/TSK_InterfaceController.h"
#include "monetisation/AdsHost.h"

namespace PelkoInteractive::Tessaly {

namespace {

class KitAdsHost final : public Vantle::AdsHost {
 public:
  void ConsentDialogueClosed() override { GameManager::Instance().CheckAdStatus(Shared::PlacementNames::MainMenu); }
  void InterstitialClosed() override {
    if (TSK_InterfaceController* ui = TSK_InterfaceController::Instance()) ui->ResetAdTimer();
  }
};

}  // namespace

void InstallKitAdsHost() {
  static KitAdsHost host;
  Vantle::AdsHost::Install(&host);
}

}  // namespace PelkoInteractive::Tessaly
