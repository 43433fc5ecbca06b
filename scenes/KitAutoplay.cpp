// --autoplay through the kit's screens: presses Play on the main menu, goes on from every
// level-end dialogue (the next level after a win, back to the menu after every third win, the
// same level again after a fail), turns the revive offer down, dismisses native prompts, closes
// a test ad that is still up after a while and a house interstitial once its close control can
// be used, each after a short human-like pause in real time (the world runs slowed behind
// dialogues).
#include <cstdint>
#include <string>

#include "houseads/PelkoAdsViews.h"
#include "kit/GameManager.h"
#include "kit/TSK_GamePlay.h"
#include "kit/TSK_InterfaceController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"
#include "platform/sdk/DesktopNativeServices.h"
#include "platform/sdk/TestAds.h"
#include "scenes/KitScenes.h"

namespace scenes {

namespace {

using namespace PelkoInteractive::Tessaly;

class KitAutoplay : public engine::Component {
 public:
  void Update() override {
    const double now = engine::Time::unscaledTime();
    const std::string seen = Situation();
    if (seen != situation_) {
      situation_ = seen;
      since_ = now;
      return;
    }
    if (seen.empty() || now - since_ < Delay(seen)) return;
    Act(seen);
    since_ = now;  // one action per situation; wait for it to change
    situation_ = "acted:" + seen;
  }

 private:
  std::string situation_;
  double since_ = 0;
  int wins_ = 0;
  engine::Ref<PelkoInteractive::PelkoAds::PelkoAdsInterstitial> houseInterstitial_;
  std::int64_t nextHouseAdLook_ = 0;

  static bool Active(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }

  // The house interstitial on screen, if any. Looked for twice a second, not every frame, and only
  // while one exists at all: a search by type walks every component.
  PelkoInteractive::PelkoAds::PelkoAdsInterstitial* HouseInterstitial() {
    using PelkoInteractive::PelkoAds::PelkoAdsInterstitial;
    if (engine::Time::frameCount() >= nextHouseAdLook_) {
      nextHouseAdLook_ = engine::Time::frameCount() + 30;
      houseInterstitial_ =
          PelkoAdsInterstitial::Existing() > 0 ? engine::FindObjectOfType<PelkoAdsInterstitial>() : nullptr;
    }
    return houseInterstitial_.get();
  }

  std::string Situation() {
    if (auto* house = HouseInterstitial();
        house && house->Components.CloseBtn && house->Components.CloseBtn->interactable)
      return "housead";
    if (sdk::TestAds* ads = sdk::DesktopTestAds(); ads && ads->shown() != sdk::TestAds::Shown::None) return "ad";
    if (sdk::DesktopNativeServices* d = sdk::Desktop(); d && d->HasOpenDialog())
      return "native:" + std::to_string(d->dialogs().front().id);
    TSK_InterfaceController* ui = TSK_InterfaceController::Instance();
    if (!ui) return {};
    if (Active(ui->GamePlay)) {
      TSK_GamePlay* gc = GameManager::Instance().GC.get();
      if (!gc) return {};
      if (Active(gc->GameLooseDialogue)) return "lose";
      if (gc->reviveOffer == TSK_GamePlay::ReviveOffer::Open) return "revive";
      if (Active(gc->GameWinDialogue)) return "win";
      return {};
    }
    if (Active(ui->MainMenu)) return "menu";
    return {};
  }

  static double Delay(const std::string& seen) {
    if (seen == "menu" || seen == "housead") return 1.0;
    if (seen == "ad") return 8.0;  // unattended runs close their ads sooner themselves
    if (seen.starts_with("native:")) return 0.8;
    return 2.0;  // reading a level-end dialogue
  }

  static void Press(const char* name) {
    if (engine::GameObject* o = engine::GameObject::Find(name))
      if (auto* b = o->GetComponent<engine::Button>()) b->Click();
  }

  void Act(const std::string& seen) {
    if (seen.starts_with("native:")) {
      sdk::DesktopNativeServices* d = sdk::Desktop();
      const auto dialog = d->dialogs().front();
      d->Answer(dialog.buttons.back());  // the dismissing choice ("Not now", "Close", "Ok")
    } else if (seen == "menu") {
      Press("PlayButton");
    } else if (seen == "ad") {
      sdk::DesktopTestAds()->CloseShownAd();
    } else if (seen == "housead") {
      if (auto* house = HouseInterstitial()) house->Components.CloseBtn->Click();
    } else if (seen == "win") {
      const bool won = GameManager::Instance().GC && GameManager::Instance().GC->completeBanner &&
                       GameManager::Instance().GC->completeBanner->activeSelf();
      wins_ += won ? 1 : 0;
      Press(won && wins_ % 3 == 0 ? "BackToMenuButton" : "ReplayButton");
    } else if (seen == "revive") {
      Press("ReviveCloseButton");  // turns the offer down: a bot plays on its own merit
    } else if (seen == "lose") {
      Press("LooseReplayButton");
    }
  }
};

}  // namespace

void AddKitAutoplay() {
  if (!engine::LaunchOptions::Current().autoplay) return;
  engine::GameObject::Create("KitAutoplay").AddComponent<KitAutoplay>();
}

}  // namespace scenes
