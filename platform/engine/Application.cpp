/*
 * Keeps the process-wide facts the game asks for (folders, screen size, clock, unattended flag) in
 * file-level variables that the setters overwrite. Folders fall back to defaults when none was
 * set. Opening an address and vibrating are traced first and then passed to the backend's service,
 * if it has one. The clock and Quit depend on the current World: the clock manages without one,
 * while Quit asks it to end the run.
 */
#include "platform/engine/Application.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/engine/DataFolders.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlatformServices.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
std::filesystem::path g_dataPath;
std::filesystem::path g_persistent;
int g_width = 720, g_height = 1280;
bool g_unattended = false;
std::optional<std::int64_t> g_pinnedClock;
// The last clock reading and the frame it belongs to; -1 means no frame has been read yet.
std::int64_t g_clockFrame = -1, g_clockValue = 0;

// Empty when the process has no home folder at all: the program then asks for --data-dir.
std::filesystem::path DefaultPersistent() {
  return DataFolders::PlayerDataFolder(DataFolders::Current()).value_or(std::filesystem::path());
}
}  // namespace

namespace Application {
std::string productName() { return "Suds"; }
std::string version() { return SUDS_VERSION; }
std::string identifier() { return "com.wendrake.suds"; }

std::filesystem::path dataPath() {
  // Worked out anew on each call, so it follows the resources root until SetDataPath gives a
  // folder.
  if (g_dataPath.empty()) return Resources::Root().parent_path() / "data";
  return g_dataPath;
}
void SetDataPath(std::filesystem::path path) { g_dataPath = std::move(path); }

std::filesystem::path persistentDataPath() {
  // The default is looked up on first use and then kept; an empty result is looked up again next
  // time.
  if (g_persistent.empty()) g_persistent = DefaultPersistent();
  return g_persistent;
}
void SetPersistentDataPath(std::filesystem::path path) { g_persistent = std::move(path); }

bool IsOpenableURL(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://", "market://", "itms-apps://", "amzn://"})
    if (url.substr(0, scheme.size()) == scheme) return true;
  return false;
}

bool OpenURL(std::string_view url) {
  if (!IsOpenableURL(url)) {
    Debug::LogWarning("Refused to open an address that is not http, https or a store link: " + std::string(url));
    return false;
  }
  Trace::Emit("url", {{"url", url}});
  const auto& open = Services().openURL;
  // Without an opener the address counts as handed on, so headless runs return true.
  return !open || open(std::string(url));
}

std::int64_t wallClock() {
  const World* world = World::TryCurrent();
  // Pinned at 1000 with 2.9 seconds of game time, this gives 1002. Unscaled time keeps it running
  // while the game is paused.
  if (g_pinnedClock) return *g_pinnedClock + (world ? static_cast<std::int64_t>(std::floor(world->unscaledTime())) : 0);
  // Once a frame: two reads in one frame (a time and a delay from it) never straddle a second.
  const std::int64_t frame = world ? world->frameCount() : -1;
  // Without a world the frame is -1, and the system clock is read on every call.
  if (frame != g_clockFrame || frame < 0) {
    using namespace std::chrono;
    g_clockValue = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    g_clockFrame = frame;
  }
  return g_clockValue;
}
void PinWallClock(std::int64_t start) { g_pinnedClock = start; }

void Quit(int exitCode) { World::Current().RequestQuit(exitCode); }

bool unattended() { return g_unattended; }
void SetUnattended(bool unattended) { g_unattended = unattended; }
}  // namespace Application

namespace Screen {
int width() { return g_width; }
int height() { return g_height; }
void SetSize(int w, int h) {
  g_width = w;
  g_height = h;
}
ScreenOrientation orientation() {
  // A square screen counts as portrait.
  return g_height >= g_width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}
}  // namespace Screen

namespace Handheld {
void Vibrate() {
  if (Trace::IsOpen()) Trace::Emit("vibrate");  // no trace line is built while nobody listens
  if (const auto& vibrate = Services().vibrate) vibrate();
}
}  // namespace Handheld

}  // namespace engine
