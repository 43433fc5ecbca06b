/*
 * Start installs a default SaveData as the shared instance and then loads the progress, but
 * returns at once if an instance exists, leaving that record untouched.
 */
#include "scenes/ProgressStartup.h"

#include <memory>

#include "kit/SaveData.h"
#include "kit/TSK_SaveSystem.h"
#include "platform/engine/GameObject.h"

namespace scenes {

using PelkoInteractive::Tessaly::SaveData;
using PelkoInteractive::Tessaly::TSK_SaveSystem;

void ProgressStartup::Start() {
  if (SaveData::Instance) return;
  SaveData::Instance = std::make_unique<SaveData>();
  TSK_SaveSystem::LoadProgress();
}

void BuildProgressStartup() { engine::GameObject::Create("ProgressStartup").AddComponent<ProgressStartup>(); }

}  // namespace scenes
