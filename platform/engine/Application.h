#pragma once
// Application facts, screen, opening addresses, vibration and quitting.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

namespace Application {
std::string productName();  // "Suds"
std::string version();
std::string identifier();  // the application (bundle) identifier
// Folder of the shipped game data, beside the resources folder; its parent holds "ProjectSettings".
std::filesystem::path dataPath();
void SetDataPath(std::filesystem::path path);
// Folder for files the game writes: --data-dir, else $XDG_DATA_HOME/suds, else ~/.local/share/suds.
std::filesystem::path persistentDataPath();
void SetPersistentDataPath(std::filesystem::path path);

// True for the schemes the system may open: http, https and the app-store schemes.
bool IsOpenableURL(std::string_view url);
// Records the address in the trace and hands it to the backend's opener (PlatformServices: xdg-open
// in a window, nothing headless). Other schemes are refused with a warning; returns whether it
// was handed on and the opener (which answers whether it started) took it.
bool OpenURL(std::string_view url);

// Seconds since 1970 by the wall clock, read once a frame. While a run is recorded or replayed
// it is pinned: the recorded start plus the whole seconds of game time, the same in both.
std::int64_t wallClock();
void PinWallClock(std::int64_t start);

// Asks the frame loop to end after this frame with exitCode.
void Quit(int exitCode = 0);

// True when no player can answer what the game shows (the headless backend): desktop stand-ins
// of device services then close their own prompts after a while.
bool unattended();
void SetUnattended(bool unattended);
}  // namespace Application

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation, Unknown };

namespace Screen {
int width();
int height();
void SetSize(int width, int height);  // backend: window or --screen size, in pixels
// Portrait when the screen is at least as tall as it is wide, else LandscapeLeft.
ScreenOrientation orientation();
}  // namespace Screen

namespace Handheld {
// One vibration: traced, and felt through the backend's PlatformServices (haptics or a shake).
void Vibrate();
}  // namespace Handheld

}  // namespace engine
