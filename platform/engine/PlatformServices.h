#pragma once
// What a backend supplies to the system, in one table: the window backend fills it when its run
// starts and empties it when the run ends. An empty entry is the null version, which is what a
// headless run has: callers trace the address or the vibration and nothing else happens.
// Pause and focus travel the other way (the backend reports them to the game through
// World::SetApplicationPaused), so they are not entries here.
#include <functional>
#include <string>

namespace engine {

struct PlatformServices {
  std::function<bool(const std::string& url)> openURL{};        // hands an address to the desktop: started?
  std::function<void()> vibrate{};                              // haptics, or a shake of the picture
  std::function<void(const std::string& text)> setClipboard{};  // the system clipboard
  std::function<void()> present{};                              // draws the frame: step 8 of World::Step
};

// The table in force. Main thread only.
const PlatformServices& Services();
// Installs a backend's table; SetServices({}) restores the null version.
void SetServices(PlatformServices services);

}  // namespace engine
