// The "GamePlay" scene: the conveyor, the washer, the HUD and the kit's panels.
#include "platform/engine/GameObject.h"
#include "scenes/KitScenes.h"
#include "scenes/Scenes.h"

namespace scenes {

void BuildGamePlayScene() {
  engine::GameObject& camera = engine::GameObject::Create("Main Camera");
  camera.tag = "MainCamera";
  camera.transform().localPosition = {0, 0, -10};

  BuildKitPanels({});
  AddKitAutoplay();
}

}  // namespace scenes
