#pragma once
// A backend drives the frame loop: headless (platform/headless) or a window (platform/sdl). Both
// implement the declarations below; app/ picks one.
#include <cstdlib>
#include <memory>

#include "platform/engine/LaunchOptions.h"
#include "platform/engine/World.h"

namespace engine {

class ScriptPlayer;

class Backend {
 public:
  virtual ~Backend() = default;
  // Runs world's frames until the run ends (RunIsOver, or the window is closed) and returns the
  // program's exit code. The first scene is already loaded; script delivers its timed inputs
  // (ScriptPlayer::DeliverDue before each frame).
  virtual int Run(World& world, const LaunchOptions& options, ScriptPlayer& script) = 0;
};

// No window: World::Step(1/fps) as fast as the machine allows.
std::unique_ptr<Backend> CreateHeadlessBackend();
// The SDL window; null when it cannot be created (then the program runs headless). The program
// reaches it through the window module (platform/sdl as window.so, Modules.h), tools and tests
// that link platform/sdl call it directly.
std::unique_ptr<Backend> CreateWindowBackend(const LaunchOptions& options);
struct WindowModule {
  const char* version;  // SUDS_VERSION of the build (Modules::Load checks it)
  std::unique_ptr<Backend> (*create)(const LaunchOptions& options);  // CreateWindowBackend
};

// A display to open a window on, or a video driver asked for by name. Without either SDL would
// quietly open an offscreen window that nobody sees.
inline bool HasDisplay() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* s = std::getenv(v); s && *s) return true;
  return false;
}

// Asks the running backend to end after the current frame, as a clean exit (traces flushed).
// Safe to call from a signal handler.
void RequestStop(int signalNumber);
// The signal that asked for the stop, or 0.
int stopSignal();

// True once --frames or --seconds is reached, Application::Quit was asked for, or a stop was
// requested.
inline bool RunIsOver(const World& world, const LaunchOptions& options) {
  if (world.quitRequested() || stopSignal() != 0) return true;
  if (options.frames && world.frameCount() >= *options.frames) return true;
  // A small tolerance: a sum of fixed steps lands a hair below the exact time.
  if (options.seconds && world.unscaledTime() >= *options.seconds - 1e-6) return true;
  return false;
}

// The exit code of a finished run: Application::Quit's code; 128 + the signal for a stop asked
// by a signal (as a shell reports it); else 0.
inline int RunExitCode(const World& world) {
  if (world.quitRequested()) return world.exitCode();
  return stopSignal() != 0 ? 128 + stopSignal() : 0;
}

}  // namespace engine
