// The kit's share of the game content: its templates and scenes.
#include "platform/engine/SceneManager.h"
#include "scenes/KitScenes.h"
#include "scenes/Scenes.h"

namespace scenes {

void RegisterKitContent() {
  RegisterFaderTemplates();
  RegisterHouseAdTemplates();
  engine::SceneManager::Register("SplashScreen", BuildSplashScene);
}

}  // namespace scenes
