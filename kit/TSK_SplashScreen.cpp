/*
 * The splash runs as a chain from Start through the game manager's initialized event to a
 * coroutine that waits and then asks the fade system for the next scene.
 */
#include "kit/TSK_SplashScreen.h"

#include "common/ProductServer.h"
#include "common/SharedTypes.h"
#include "common/TessalyTypes.h"
#include "kit/FadeSystem.h"
#include "kit/GameManager.h"
#include "kit/TSK_SFXController.h"

namespace PelkoInteractive::Tessaly {

void TSK_SplashScreen::Start() {
  GameManager& gm = GameManager::Instance();
  // Subscribed before InitializeGame, since an event raised inside that call would otherwise be
  // missed and the splash would never move on.
  gm.OnGameInitialized.Add(this, &TSK_SplashScreen::OnGameInitialized);
  gm.InitializeGame();
  // The game's first requests go out as play opens: libcurl is ready by then.
  if (!Shared::ProductServer::BaseAddress().empty()) engine::WebRequest::LoadTransportAhead();
  if (gm.IsSFXControllerAvailable()) TSK_SFXController::Instance()->PlaySingleSFX(SoundType::GameSplash);
}

void TSK_SplashScreen::OnGameInitialized() {
  StartCoroutine(SplashRoutine());
  // Removed after the first event, so a later one starts no second countdown.
  GameManager::Instance().OnGameInitialized.Remove(this, &TSK_SplashScreen::OnGameInitialized);
}

engine::Routine TSK_SplashScreen::SplashRoutine() {
  co_await engine::WaitForSeconds(WaitTime);
  if (FadeSystem* fade = FadeSystem::Instance()) fade->LoadScene(EnumText(Scenes::GamePlay));
}

}  // namespace PelkoInteractive::Tessaly
