#pragma once
// The "GamePlay" scene's panel switch: exactly one of the main menu, player selection and
// gameplay panels is active. It also runs the interstitial interval timer that opens the game
// manager's ad gate (in unscaled time, so it runs on while the game is paused), and drifts the
// sky colour while a level runs.
#include <memory>

#include "common/SharedTypes.h"
#include "common/TessalyTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace engine {
class Material;
}

namespace PelkoInteractive::Tessaly {

class TSK_InterfaceController : public engine::Component {
 public:
  // The first controller created (later ones do not register), or null.
  static TSK_InterfaceController* Instance() { return instance_.get(); }

  bool DontOverrideActivation = false;
  engine::Ref<engine::GameObject> MainMenu;
  engine::Ref<engine::GameObject> PlayerSelection;
  engine::Ref<engine::GameObject> GamePlay;
  float adGap = 30;
  float skyboxColorInterval = 10;
  float timer = 0;
  float skyboxTimer = 0;
  std::shared_ptr<engine::Material> skybox;  // the render settings' sky unless the scene sets one
  engine::Color startColor{0};
  engine::Color lerpStartColor{0};
  engine::Color lerpEndColor{0};
  float colorLerpSpeed = 0.1f;
  bool lerpingColor = false;
  float lerpTimer = 0;
  engine::Color currentColor{0};

  // Restores the default time scale, then hides objToHide and shows objToShow: through the fade
  // when the settings enable fade transitions, else at once (hide first). The same object in
  // both re-runs that panel's enabling logic.
  void TogglePanels(engine::GameObject* objToHide, engine::GameObject* objToShow);
  void StartPlayerSelection();
  void StartGamePlay();
  // GamePlay or PlayerSelection back to the main menu; other values do nothing.
  void StartMainMenu(Scenes scene);
  void ReloadGamePlay();
  // Closes the ad gate and restarts its timer (called when an interstitial closes).
  void ResetAdTimer();

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  static engine::Ref<TSK_InterfaceController> instance_;
  bool registered_ = false;
};

}  // namespace PelkoInteractive::Tessaly
