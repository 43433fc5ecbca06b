#pragma once
// The splash: loads the progress record through the game manager, plays the splash cue, waits
// WaitTime seconds of game time and fades into the "GamePlay" scene.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace PelkoInteractive::Tessaly {

class TSK_SplashScreen : public engine::Component {
 public:
  float WaitTime = 3;

  void Start() override;

 private:
  void OnGameInitialized();
  engine::Routine SplashRoutine();
};

}  // namespace PelkoInteractive::Tessaly
