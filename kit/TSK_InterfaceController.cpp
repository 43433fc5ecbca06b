/*
 * Switches the scene's panels and runs three per-frame clocks: the ad interval, the play time and
 * the sky colour. Awake registers one controller and remembers the sky's colour, and Update and
 * OnDisable act only on that registered controller. Panel changes go through TogglePanels, which
 * hands them to the fade system or applies them directly.
 */
#include "kit/TSK_InterfaceController.h"

#include <algorithm>

#include "common/TSKSettings.h"
#include "gameplay/Spawner.h"
#include "kit/FadeSystem.h"
#include "kit/GameManager.h"
#include "platform/engine/Material.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Visibility.h"

namespace PelkoInteractive::Tessaly {

engine::Ref<TSK_InterfaceController> TSK_InterfaceController::instance_;

namespace {
constexpr const char* kSkyColor = "_Color1";

// Hue, saturation and value in 0..1 to an opaque RGB colour.
engine::Color FromHSV(float h, float s, float v) {
  // The hue circle is cut into six sectors: i is the sector and f the position inside it. For h =
  // 0.5, s = 1, v = 1, i is 3 and f is 0, so p = 0 and q = 1, which gives (0, 1, 1), cyan. A hue
  // of exactly 1 gives i = 6, and the modulo wraps it to sector 0, red, the same as hue 0.
  const float i = std::floor(h * 6.0f);
  const float f = h * 6.0f - i;
  const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  switch (static_cast<int>(i) % 6) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}
}  // namespace

void TSK_InterfaceController::Awake() {
  // A later controller leaves before it touches the panels, and its registered_ stays false.
  if (instance_ && instance_.get() != this) return;
  if (!DontOverrideActivation) {
    if (MainMenu) MainMenu->SetActive(true);
    if (PlayerSelection) PlayerSelection->SetActive(false);
    if (GamePlay) GamePlay->SetActive(false);
  }
  instance_ = this;
  registered_ = true;
  if (!skybox) skybox = engine::RenderSettings::skybox();
  // Update writes into the material itself, so the original colour is kept here for OnDisable to
  // put back.
  if (skybox) startColor = skybox->GetColor(kSkyColor);
}

void TSK_InterfaceController::TogglePanels(engine::GameObject* objToHide, engine::GameObject* objToShow) {
  engine::Time::SetTimeScale(TSKSettings::Instance().DefaultTimeScale);
  FadeSystem* fade = FadeSystem::Instance();
  // Fading needs both the setting and a living FadeSystem; without either one the panels switch at
  // once.
  if (TSKSettings::EnableFadeTransition() && fade) {
    fade->LoadScene(objToHide, objToShow);
    return;
  }
  if (objToHide) objToHide->SetActive(false);
  if (objToShow) objToShow->SetActive(true);
}

void TSK_InterfaceController::StartPlayerSelection() { TogglePanels(MainMenu.get(), PlayerSelection.get()); }
void TSK_InterfaceController::StartGamePlay() { TogglePanels(MainMenu.get(), GamePlay.get()); }

void TSK_InterfaceController::StartMainMenu(Scenes scene) {
  if (scene == Scenes::GamePlay)
    TogglePanels(GamePlay.get(), MainMenu.get());
  else if (scene == Scenes::PlayerSelection)
    TogglePanels(PlayerSelection.get(), MainMenu.get());
}

void TSK_InterfaceController::ReloadGamePlay() { TogglePanels(GamePlay.get(), GamePlay.get()); }

void TSK_InterfaceController::ResetAdTimer() {
  GameManager::Instance().showAd = false;
  timer = 0;
}

void TSK_InterfaceController::Update() {
  if (!registered_) return;
  // With the default gap of 30 the timer stops growing once it reaches 30 seconds, and the gate
  // then stays open until ResetAdTimer.
  if (timer < adGap) {
    timer += engine::Time::unscaledDeltaTime();
  } else {
    GameManager& gm = GameManager::Instance();
    if (!gm.showAd) gm.showAd = true;
  }

  const gameplay::Spawner* spawner = gameplay::Spawner::Instance();
  if (spawner && spawner->gameStarted) GameManager::Instance().PlaySeconds += engine::Time::deltaTime();
  if (spawner && spawner->gameStarted) {
    if (skyboxTimer < skyboxColorInterval) {
      skyboxTimer += engine::Time::deltaTime();
    } else {
      skyboxTimer = 0;
      // Starting from the colour now on the sky avoids a visible jump when a new target is picked.
      lerpStartColor = skybox ? skybox->GetColor(kSkyColor) : currentColor;
      const float h = engine::Random::Range(0.0f, 1.0f);
      const float s = engine::Random::Range(0.0f, 1.0f);
      const float v = engine::Random::Range(0.0f, 1.0f);
      lerpEndColor = FromHSV(h, s, v);
      lerpingColor = true;
    }
  }
  // This sits outside the level check, so a colour change already under way finishes after the
  // level ends.
  if (lerpingColor) {
    // At the default speed of 0.1 a change takes 10 seconds. The clamp below keeps a last step
    // such as 1.002 from overshooting the target colour.
    lerpTimer += engine::Time::deltaTime() * colorLerpSpeed;
    currentColor = glm::mix(lerpStartColor, lerpEndColor, std::clamp(lerpTimer, 0.0f, 1.0f));
    if (skybox) skybox->SetColor(kSkyColor, currentColor);
    if (lerpTimer >= 1) {
      lerpTimer = 0;
      lerpingColor = false;
    }
  }
}

void TSK_InterfaceController::OnDisable() {
  // An unregistered controller never recorded startColor, so without the check it would paint the
  // sky with the field's initial value.
  if (registered_ && skybox) skybox->SetColor(kSkyColor, startColor);
}

}  // namespace PelkoInteractive::Tessaly
