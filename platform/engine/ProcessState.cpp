/*
 * Puts process-wide settings back one by one; preferences are only forgotten here, so the next
 * read loads them from the folder then set.
 */
#include "platform/engine/ProcessState.h"

#include "platform/engine/Application.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/engine/PlatformServices.h"
#include "platform/engine/PlayerPrefs.h"

namespace engine {

void ResetProcessState() {
  Application::SetPersistentDataPath({});
  Application::SetDataPath({});
  PlayerPrefs::Reload();
  Screen::SetSize(720, 1280);
  LaunchOptions::SetCurrent({});
  SetServices({});
}

}  // namespace engine
