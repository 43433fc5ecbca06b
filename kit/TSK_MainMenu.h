#pragma once
// The main-menu panel of the "GamePlay" scene. When it becomes active it restores the normal
// time scale, makes sure the progress record is loaded, and starts the menu music; its public
// operations are the menu's buttons.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/sdk/NativeServices.h"

namespace PelkoInteractive::Tessaly {

class TSK_MainMenu : public engine::Component {
 public:
  static constexpr float kInfoMenuSeconds = 0.5f;

  bool EnableIconAd = true;
  bool EnableVideoAd = true;
  std::string ShareMessage;
  engine::Ref<engine::GameObject> SettingsScreen;
  engine::Ref<engine::GameObject> ExitScreen;
  engine::Ref<engine::Transform> animMenu;
  bool opening = false;

  void PlayGame();
  void PlayerSelection();
  void InfoButton();
  void DisableInfo();
  void ShareGame();
  void OpenSettingsScreen();
  void CloseSettingsScreen();
  void OpenExitScreen();
  void CloseExitScreen();
  void ExitGame();
  void PrivacyDialogue();
  void OpenMoreGames();
  void RateGame();
  void Facebook();
  void Instagram();
  void Youtube();
  void ResetGame();
  // The info menu's Reset button: a native alert asks first; only its "Reset" resets.
  void AskResetGame();

  // The share sheet's text: product name, " - ", the store platform's name, " Store \n", and
  // ShareMessage.
  std::string ShareText() const;
  void FinishedSharing(sdk::ShareResult result);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGameInitialized();
  void TweenInfoMenu(float scaleY);
};

}  // namespace PelkoInteractive::Tessaly
