#pragma once
// SaveNotice: a short line at the top of the screen when the progress cannot be saved (or the
// save file cannot be read), so the player knows before they lose anything. It shows the save
// system's notices (TSK_SaveSystem::TakeNotice) for a few seconds of real time, over every other
// canvas. Persistent: one copy for the whole run, made by the game manager.
#include "platform/engine/Component.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Object.h"

namespace PelkoInteractive::Tessaly {

class SaveNotice : public engine::Component {
 public:
  float showSeconds = 4.0f;  // real time

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::GameObject> box_;
  engine::Ref<engine::Text> label_;
  float left_ = 0;
};

}  // namespace PelkoInteractive::Tessaly
