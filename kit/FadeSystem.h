#pragma once
// The screen fade: darkens the screen, makes a change while it is dark (load a scene, or hide
// one panel and show another) and brightens it again. The darkening and brightening are the
// fader overlay's animations; the change happens when the fade-out reports its end through
// FadeEvents. One fade object lives for the whole run (the game manager makes it).
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PersistentInstance.h"

namespace engine {
class Animator;
}

namespace PelkoInteractive::Tessaly {

class FadeSystem : public engine::Component {
 public:
  static constexpr const char* kPortraitFader = "PelkoInteractive/FadeSystem/Fader (Portrait)";
  static constexpr const char* kLandscapeFader = "PelkoInteractive/FadeSystem/Fader (Landscape)";

  // The registered fade component, or null.
  static FadeSystem* Instance() { return engine::PersistentInstance<FadeSystem>::Get(); }

  engine::Ref<engine::Animator> fadeAnim;
  std::optional<std::string> SceneName;
  engine::Ref<engine::GameObject> hideObj;
  engine::Ref<engine::GameObject> showObj;
  // Raised when the fade-out animation has finished (FadeEvents).
  engine::Event<> OnSceneLoaded;

  // Fades out, loads sceneName (single mode) at the darkest point, fades in. An unregistered
  // name is a set-up error (engine::SetupError) raised here, before the screen darkens.
  void LoadScene(const std::string& sceneName);
  // Fades out, deactivates objectToHide and then activates objectToShow, fades in. Either may be
  // null; with both null the screen only darkens and brightens.
  void LoadScene(engine::GameObject* objectToHide, engine::GameObject* objectToShow);

  void Awake() override;

 private:
  void OnFadeOutFinished();
};

// On the fader overlay: the fade-out animation calls OnFadeCompleted at its end.
class FadeEvents : public engine::Component {
 public:
  void OnFadeCompleted();
};

}  // namespace PelkoInteractive::Tessaly
