#pragma once
// The kit's game manager: one plain object for the whole run that holds what must outlive panel
// switches and scene loads (score, selected character, play count, the interstitial gate, the
// washer's fall counter), makes sure the progress record is loaded before any kit screen starts
// (the one-shot handshake below), and forwards the game's score and level-end reports to the
// gameplay controller.
//
// Handshake, safe in any start-up order: a screen subscribes its initialiser to
// OnGameInitialized, calls InitializeGame(), and its initialiser removes itself as its first act.
// InitializeGame raises the event on every call, so a still-subscribed initialiser runs on
// whichever call comes first.
#include "common/SharedTypes.h"
#include "common/TessalyTypes.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace PelkoInteractive::Tessaly {

class TSK_GamePlay;

class GameManager {
 public:
  // The game manager. The first call makes it and then the kit's scene objects in the current
  // world: "FadeSystem" (always) and "Vantle" (only when no mediation controller exists).
  static GameManager& Instance();
  // Forgets the game manager so that the next Instance() makes a new one (tests, a new world).
  static void ResetInstance();
  // The game manager when one has been made, else null (makes nothing).
  static GameManager* Existing();

  engine::Event<> OnGameInitialized;
  engine::Event<> OnStartCounterCompleted;
  int CurrentLevel = 1;
  int CurrentPlayer = 0;
  int Score = 0;
  bool FirstLaunch = true;
  int PlayCount = 0;
  bool dontShowRateUsInSession = false;
  bool showAd = false;
  int resumeCounter = 0;
  // Game seconds of play this run (a level running), and that clock when the last interstitial
  // was shown (-1: none yet); the ads facade paces interstitials by them.
  double PlaySeconds = 0;
  double LastInterstitialPlaySeconds = -1;
  Scenes NextSceneToLoad = Scenes::SplashScreen;
  engine::Ref<TSK_GamePlay> GC;

  // Loads the progress record on the first call of the run; raises OnGameInitialized every time.
  void InitializeGame();
  // The audio controller exists and has not been destroyed.
  bool IsSFXControllerAvailable() const;
  // Shows the interstitial of scene when the gate (showAd) is open; leaves the gate as it is.
  void CheckAdStatus(Shared::PlacementNames scene);
  // GC = the first gameplay controller in the loaded scenes (or none).
  void InitializeGC();
  void StartCounterComplete();
  // The calls below reach the gameplay controller; without one they log a warning and do nothing.
  void UpdateScore(int ScoreValue);
  void GameWin(float perc);
  void GameLoose();
  void UpdateRewards(int RewardAmount);

 private:
  GameManager() = default;
  TSK_GamePlay* RequireGC(const char* call);
};

}  // namespace PelkoInteractive::Tessaly
