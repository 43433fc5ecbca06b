#pragma once
// The kit's content: the splash scene, the kit's panels of the "GamePlay" scene, the fader
// templates, the audio controller with its synthesised clips, the on-screen native dialogues and
// the autoplay driver of the kit's screens.
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Material;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace scenes {

inline constexpr float kFadeSeconds = 0.35f;  // each half of a fade, real time

// What the gameplay part of the "GamePlay" scene hands to the kit's panels.
struct KitPanelsSetup {
  engine::GameObject* washer = nullptr;       // the character the kit activates
  std::shared_ptr<engine::Material> sky;      // the sky material whose "_Color1" drifts
  engine::GameObject* hud = nullptr;          // shown only with the gameplay panel (moved into it)
  engine::GameObject* touchArea = nullptr;    // likewise: no touch reaches the washer in the menus
  engine::ParticleSystem* bubbles = nullptr;  // the washer's soap bubbles (the shop's soaps tint them)
  std::shared_ptr<engine::Material> belt;     // the belt's material (the shop's finishes colour it)
};

// Builds the kit's part of the "GamePlay" scene: the interface controller, the three panel
// groups (main menu with the settings panel, the Washers panel, the gameplay panel with
// its dialogues), the audio controller when none lives yet, and the native-dialogue view.
// Call from the scene's build function.
void BuildKitPanels(const KitPanelsSetup& setup);

// The "Washers" panel (scenes/KitWashers.cpp): the player-selection component on group, its
// widgets under the canvas ui, and the washers' turning preview.
void BuildPlayerSelectionPanel(engine::GameObject& group, engine::Transform* ui);
// The washer's model objects (children named after the models, in selection order), with the
// switch that shows the chosen one; empty for no washer.
std::vector<engine::GameObject*> WasherModelsOf(engine::GameObject* washer);

// The coin shop (scenes/KitStore.cpp): the persistent store with its panel, made once per run,
// and the effects of the bought items on this scene's washer and belt.
void BuildStore(const KitPanelsSetup& setup);

// The kit's persistent services (scenes/KitNotifications.cpp): the reminder notification, the
// leaderboard manager and the on-screen toast of a desktop notification; made in every scene
// so that a run may start anywhere, and kept once.
void BuildKitServices();

// "SplashScreen"
void BuildSplashScene();

// Template registration (scenes/KitFader.cpp, scenes/HouseAdTemplates.cpp).
void RegisterFaderTemplates();
void RegisterHouseAdTemplates();
// The main menu's free places for the house-ad icon and video (invisible rectangles laid out
// with the menu); the views sit in them while the menu shows.
inline constexpr const char* kHouseAdIconSlot = "HouseAdIconSlot";
inline constexpr const char* kHouseAdVideoSlot = "HouseAdVideoSlot";

// The audio controller's object with its clips, channels and mixer (scenes/KitAudio.cpp); made
// in every scene so that a run may start anywhere, and kept once (later copies remove
// themselves).
void BuildAudioController();

// The persistent on-screen view of the desktop native dialogues (scenes/KitDialogs.cpp); made
// once per world.
void EnsureNativeDialogView();

// The persistent on-screen view of the desktop test ads (scenes/TestAdView.cpp); made once per
// world.
void EnsureTestAdView();

// With --autoplay, the driver that goes through the kit's screens (scenes/KitAutoplay.cpp).
void AddKitAutoplay();

}  // namespace scenes
