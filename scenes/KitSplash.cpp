// The "SplashScreen" scene: the title over a soft background, the audio controller, and the
// splash component that fades into "GamePlay".
#include "kit/TSK_SplashScreen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "scenes/KitScenes.h"
#include "scenes/KitWidgets.h"

namespace scenes {

// Text positions are offsets in canvas units: the title at 80 with height 220 reaches down to -30,
// and the tagline at -80 with height 70 starts at -45, which leaves 15 units between them.
void BuildSplashScene() {
  engine::GameObject& camera = engine::GameObject::Create("Main Camera");
  camera.tag = "MainCamera";
  camera.transform().SetLocalPosition({0, 0, -10});

  BuildAudioController();
  EnsureNativeDialogView();
  BuildKitServices();

  engine::GameObject& root = engine::GameObject::Create("SplashCanvas");
  root.AddComponent<engine::Canvas>();
  root.AddComponent<engine::RectTransform>().Stretch();
  // The panel is only a stretched rectangle, so the image added on the next line is what gives it
  // a colour.
  engine::GameObject& back = widgets::Panel("SplashBackground", &root.transform());
  back.AddComponent<engine::Image>().color = {0.55f, 0.80f, 0.98f, 1};
  widgets::Label("SplashTitle", &root.transform(), "Suds", {0, 80}, {640, 220}, 160, engine::colors::white);
  widgets::Label("SplashTagline", &root.transform(), "Wash. Rinse. Repeat.", {0, -80}, {640, 70}, 40,
                 engine::colors::white);
  widgets::Label("SplashCredit", &root.transform(), "a PelkoInteractive game", {0, -520}, {640, 50}, 26,
                 engine::colors::white);

  // Sits on its own object outside the canvas and is handed no reference to the labels above.
  engine::GameObject::Create("SplashScreen").AddComponent<PelkoInteractive::Tessaly::TSK_SplashScreen>();
}

}  // namespace scenes
