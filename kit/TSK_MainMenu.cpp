/*
 * Runs the main menu panel: its set-up when shown and the actions behind its buttons. OnEnable
 * restores the time scale, initialises the game through the game manager and then brings up the
 * banner, cross-promotion ads and music; OnDisable hides the cross-promotion ads again. Buttons
 * pass the work on to the interface controller, the native services, the settings or the save
 * system. Native dialogs answer later through callbacks, which hold a reference to the menu rather
 * than a bare pointer.
 */
#include "kit/TSK_MainMenu.h"

#include <memory>

#include "common/SharedUtils.h"
#include "common/TSKSettings.h"
#include "kit/AdsManager.h"
#include "kit/GameManager.h"
#include "kit/KitSound.h"
#include "kit/SaveData.h"
#include "kit/SetShown.h"
#include "kit/TSK_InterfaceController.h"
#include "kit/TSK_SFXController.h"
#include "kit/TSK_SaveSystem.h"
#include "monetisation/Vantle.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"

namespace PelkoInteractive::Tessaly {

namespace {
// Empty addresses are ignored, so a social or store link left blank in the settings makes its
// button do nothing.
void Open(const std::string& url) {
  if (!url.empty()) engine::Application::OpenURL(url);
}
}  // namespace

void TSK_MainMenu::OnEnable() {
  engine::Trace::Emit("dialog", {{"name", gameObject().name}, {"shown", true}});
  engine::Time::SetTimeScale(TSKSettings::Instance().DefaultTimeScale);
  GameManager& gm = GameManager::Instance();
  // Subscribing has to come before InitializeGame, because an event raised during that call would
  // otherwise be missed.
  gm.OnGameInitialized.Add(this, &TSK_MainMenu::OnGameInitialized);
  gm.InitializeGame();

  if (const auto placement = TSKSettings::GetPlacementByName(Shared::PlacementNames::MainMenu)) {
    // The first-launch flag is cleared only when a main menu placement is defined; without one it
    // stays as it was.
    if (gm.FirstLaunch) gm.FirstLaunch = false;
    Vantle::AdsManager::ShowBanner(placement->PlacementName);
  } else {
    Shared::SharedUtils::ShowWarning_TSK("Placement not defined for " + EnumText(Shared::PlacementNames::MainMenu) +
                                         " in TSKSettings !");
  }
  if (EnableIconAd) Vantle::AdsManager::ShowCrosspromoIcon();
  if (EnableVideoAd) Vantle::AdsManager::ShowCrosspromoVideo();

  if (TSK_SFXController* s = AvailableSfx()) s->PlayMusicLoop(SoundType::MenusMusic);
}

void TSK_MainMenu::OnDisable() {
  engine::Trace::Emit("dialog", {{"name", gameObject().name}, {"shown", false}});
  Vantle::AdsManager::HideCrosspromoIcon();
  Vantle::AdsManager::HideCrosspromoVideo();
}

void TSK_MainMenu::OnGameInitialized() {
  // OnEnable subscribes each time the menu is shown, so the handler removes itself here to keep
  // subscriptions from piling up.
  GameManager::Instance().OnGameInitialized.Remove(this, &TSK_MainMenu::OnGameInitialized);
  SetShown(SettingsScreen, false);
  SetShown(ExitScreen, false);
}

// A scale of 0 folds the info menu away and 1 opens it. The callers set the opening flag
// themselves, and it must match the scale they pass, or the next press of the info button would go
// the wrong way.
void TSK_MainMenu::TweenInfoMenu(float scaleY) {
  if (animMenu) engine::Tweens::ScaleY(*animMenu, scaleY, kInfoMenuSeconds);
}

void TSK_MainMenu::PlayGame() {
  PlayKitSound(SoundType::ButtonPressed);
  if (TSK_InterfaceController* ui = TSK_InterfaceController::Instance())
    ui->TogglePanels(ui->MainMenu.get(), ui->GamePlay.get());
  // Resets the info menu along with the panel switch, so it is folded when the player comes back
  // and the next InfoButton press opens it.
  opening = false;
  TweenInfoMenu(0);
}

void TSK_MainMenu::PlayerSelection() {
  PlayKitSound(SoundType::ButtonPressed);
  if (TSK_InterfaceController* ui = TSK_InterfaceController::Instance())
    ui->TogglePanels(ui->MainMenu.get(), ui->PlayerSelection.get());
}

void TSK_MainMenu::InfoButton() {
  opening = !opening;
  TweenInfoMenu(opening ? 1.0f : 0.0f);
}

void TSK_MainMenu::DisableInfo() {
  opening = false;
  TweenInfoMenu(0);
}

std::string TSK_MainMenu::ShareText() const {
  return engine::Application::productName() + " - " + EnumText(TSKSettings::Instance().Platform) + " Store \n" +
         ShareMessage;
}

void TSK_MainMenu::ShareGame() {
  sdk::ShareSheet sheet;
  sheet.text = ShareText();
  sheet.link = TSKSettings::GetRateUsURL();
  sheet.anchor = engine::Input::mousePosition();
  // The share sheet may report back after the menu has been destroyed. The callback therefore
  // captures a Ref and tests it before use, where a captured this could dangle.
  engine::Ref<TSK_MainMenu> self(this);
  sdk::Native().Share(sheet, [self](sdk::ShareResult result) {
    if (TSK_MainMenu* menu = self.get()) menu->FinishedSharing(result);
  });
}

void TSK_MainMenu::FinishedSharing(sdk::ShareResult result) {
  // Closing the sheet without sharing ends here, so no thank-you alert is shown.
  if (result == sdk::ShareResult::Closed) return;
  sdk::Native().ShowAlert("Share Successfull", "Thank you for sharing our game.", {"Ok"});
}

void TSK_MainMenu::OpenSettingsScreen() {
  PlayKitSound(SoundType::ButtonPressed);
  SetShown(SettingsScreen, true);
  // The menu stays paused behind the settings panel; SaveSettings on that panel sets the default
  // scale again.
  engine::Time::SetTimeScale(TSKSettings::Instance().PauseTimeScale);
  GameManager::Instance().CheckAdStatus(Shared::PlacementNames::MainMenu);
}

void TSK_MainMenu::CloseSettingsScreen() {
  PlayKitSound(SoundType::ButtonPressed);
  SetShown(SettingsScreen, false);
}

void TSK_MainMenu::OpenExitScreen() {
  PlayKitSound(SoundType::ButtonPressed);
  SetShown(ExitScreen, true);
}

void TSK_MainMenu::CloseExitScreen() {
  PlayKitSound(SoundType::ButtonPressed);
  SetShown(ExitScreen, false);
}

void TSK_MainMenu::ExitGame() { engine::Application::Quit(0); }

void TSK_MainMenu::PrivacyDialogue() {
  if (Vantle::Vantle* controller = Vantle::Vantle::Instance()) controller->ShowConsentDialogue();
  // The ad check runs whether or not a mediation controller was there to show the consent
  // dialogue.
  GameManager::Instance().CheckAdStatus(Shared::PlacementNames::MainMenu);
}

void TSK_MainMenu::OpenMoreGames() {
  PlayKitSound(SoundType::ButtonPressed);
  // Two cases lead to no page being opened: the settings give no address at all, or Open receives
  // an empty one.
  if (auto url = TSKSettings::GetMoreGamesURL()) Open(*url);
}

void TSK_MainMenu::RateGame() {
  // Google and Apple builds ask for the platform's own review prompt, Amazon opens the store page
  // by its address, and UDP does nothing.
  switch (TSKSettings::Instance().Platform) {
    case Shared::Platforms::Google:
    case Shared::Platforms::Apple: sdk::Native().RequestReview(); break;
    case Shared::Platforms::Amazon: Open(TSKSettings::GetRateUsURL()); break;
    case Shared::Platforms::UDP: break;
  }
}

void TSK_MainMenu::Facebook() { Open(TSKSettings::Instance().SocialMedia_Facebook); }
void TSK_MainMenu::Instagram() { Open(TSKSettings::Instance().SocialMedia_Instagram); }
void TSK_MainMenu::Youtube() { Open(TSKSettings::Instance().SocialMedia_Youtube); }

void TSK_MainMenu::ResetGame() {
  // The order matters. The old record is dropped and the stored progress deleted before a fresh
  // record is made and loading runs, so the old values are not read back. Until the new record is
  // assigned, SaveData::Instance is null, and code called in between must cope with that.
  SaveData::Instance.reset();
  TSK_SaveSystem::DeleteProgress();
  SaveData::Instance = std::make_unique<SaveData>();
  TSK_SaveSystem::LoadProgress();
}

void TSK_MainMenu::AskResetGame() {
  engine::Ref<TSK_MainMenu> self(this);
  sdk::Native().ShowAlert("Reset progress?", "Your level, coins and washers will be lost.", {"Reset", "Cancel"},
                          [self](const std::string& button) {
                            // Cancel changes nothing, and neither does an answer that arrives
                            // after the menu is gone. The comparison uses the button's text, so
                            // the label passed to ShowAlert and this string must stay the same.
                            if (TSK_MainMenu* menu = self.get(); menu && button == "Reset") menu->ResetGame();
                          });
}

}  // namespace PelkoInteractive::Tessaly
