#pragma once
// A loading screen: waits DelayTime, loads GameManager.NextSceneToLoad in the background behind
// a progress bar (or an icon) and switches to it behind a fade once the bar has reached 98 %.
// This game goes from the splash straight to "GamePlay" and does not use it.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {
class Image;
class AsyncOperation;
}  // namespace engine

namespace PelkoInteractive::Tessaly {

class TSK_LoadingScreen : public engine::Component {
 public:
  enum class LoadingTypes { Bar = 0, Icon = 1 };

  float DelayTime = 3;
  LoadingTypes LoadingType = LoadingTypes::Bar;
  engine::Ref<engine::GameObject> LoadingBar;
  engine::Ref<engine::Image> LoadingBarFill;
  engine::Ref<engine::GameObject> LoadingIcon;
  std::shared_ptr<engine::AsyncOperation> Async;
  bool LevelLoadComplete = false;

  void Start() override;
  void Update() override;

 private:
  engine::Routine LoadRoutine();
  engine::Routine ActivationRoutine();
};

}  // namespace PelkoInteractive::Tessaly
