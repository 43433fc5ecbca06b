#pragma once
// A world holding the kit's panels as the "GamePlay" scene builds them.
#include "GameFlowSupport.h"
#include "kit/TSK_GameSettings.h"
#include "kit/TSK_InterfaceController.h"
#include "kit/TSK_MainMenu.h"
#include "kit/TSK_SFXController.h"
#include "platform/engine/Audio.h"
#include "platform/engine/UI.h"

namespace flowtest {

class PanelsTest : public FlowTest {
 protected:
  PelkoInteractive::Tessaly::TSK_InterfaceController* ui = nullptr;
  PelkoInteractive::Tessaly::TSK_MainMenu* menu = nullptr;
  PelkoInteractive::Tessaly::TSK_GameSettings* settings = nullptr;
  PelkoInteractive::Tessaly::TSK_SFXController* sfx = nullptr;
  TraceLog trace;

  // Builds the panels; fade transitions on or off.
  void BuildPanels(bool fade = false) {
    PelkoInteractive::Tessaly::TSKSettings::Instance().FadeTransition = fade;
    world->Build([] { scenes::BuildKitPanels({}); });
    world->Step(kFrame);
    ui = PelkoInteractive::Tessaly::TSK_InterfaceController::Instance();
    menu = ui->MainMenu->GetComponent<PelkoInteractive::Tessaly::TSK_MainMenu>();
    settings = menu->SettingsScreen->GetComponent<PelkoInteractive::Tessaly::TSK_GameSettings>();
    sfx = PelkoInteractive::Tessaly::TSK_SFXController::Instance();
  }
  // Clicks the active button of that name, as a player (or a script's click) does.
  bool Click(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
    return b && b->Click();
  }
  float Gain(const char* parameter) const {
    float db = 999;
    sfx->SoundMixer->GetFloat(parameter, db);
    return db;
  }
  static nlohmann::json SavedFile(const std::filesystem::path& folder) {
    return nlohmann::json::parse(kittest::ReadFile(folder / "SavedGame.json"));
  }
};

}  // namespace flowtest
