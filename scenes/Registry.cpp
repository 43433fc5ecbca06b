// Which scenes and templates the game has. Content lives in one file per scene; this file only
// names them.
#include "platform/engine/SceneManager.h"
#include "scenes/ProgressStartup.h"
#include "scenes/Scenes.h"

namespace scenes {

std::string_view FirstScene() { return "GamePlay"; }

void RegisterAll() {
  engine::SceneManager::Register("GamePlay", [] { BuildProgressStartup(); BuildGamePlayScene(); });
  RegisterKitContent();
}

}  // namespace scenes
