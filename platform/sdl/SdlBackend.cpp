// The window backend: an SDL2 window with an OpenGL 3.3 core context, real-time frames, mouse,
// touch and keyboard input, sound, vibration, screenshots and the frame-time record.
//
// Sections: [opening] the window and its services; [frame] one frame of the loop; [exit] the
// frame-time summary in the log.
#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Backend.h"
#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlatformServices.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Recording.h"
#include "platform/engine/Script.h"
#include "platform/engine/Trace.h"
#include "platform/engine/UiSystem.h"
#include "platform/sdl/AudioOut.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/FrameView.h"
#include "platform/sdl/InputRouter.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/ShotNotes.h"
#include "platform/sdl/Vibration.h"
#include "platform/sdl/Window.h"
#include "platform/sdl/WindowIcon.h"

extern char** environ;

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;
// The shortest real-time step: a script's times (which allow a microsecond early) never land
// in the frame before theirs.
constexpr double kMinStep = 1e-4;
// prefs.json's record of the player's choice: 1 fullscreen, 0 a window.
constexpr char kFullscreenPref[] = "Fullscreen";
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Openers started and not yet reaped.
std::vector<pid_t>& Openers() {
  static std::vector<pid_t> pids;
  return pids;
}

// Hands an address to xdg-open without a shell, so no part of it is ever interpreted. The frame
// does not wait for it: finished openers are reaped by ReapOpeners.
bool OpenWithDesktop(const std::string& url) {
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Debug::LogWarning("Could not start xdg-open to open " + url);
    return false;
  }
  Openers().push_back(pid);
  return true;
}

void ReapOpeners() {
  std::erase_if(Openers(), [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

class WindowBackend final : public Backend {
 public:
  // [opening]
  bool Open(const LaunchOptions& options, std::string* error) {
    if (!window_.Open(options.windowTitle, options.screenWidth, options.screenHeight, error, options.windowClass))
      return false;
    if (!window_.SetIcon(sdl::WindowIconPng())) Debug::LogWarning("The window's icon does not decode");
    // A replay keeps its recorded screen; otherwise the player's last choice holds.
    if (!Recording::replaying() && (options.fullscreen || PlayerPrefs::GetInt(kFullscreenPref, 0) == 1))
      window_.SetFullscreen(true);
    view_ = std::make_unique<sdl::FrameView>();
    return true;
  }

  int Run(World& world, const LaunchOptions& options, ScriptPlayer& script) override {
    const bool offscreen = window_.videoDriver() == "offscreen";
    vibration_.Open();
    double drawSeconds = 0;
    PlatformServices services;
    // Nobody sees an offscreen window: addresses are recorded in the trace only, as headless.
    if (!offscreen) services.openURL = OpenWithDesktop;
    services.vibrate = [this] { vibration_.Vibrate(); };
    services.setClipboard = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
    services.present = [&] {
      if (router_.minimised()) return;  // nothing of it is seen
      const auto d0 = Clock::now();
      view_->Draw(world, width_, height_, shake_, stats_);
      drawSeconds = Seconds(Clock::now() - d0);
    };
    SetServices(std::move(services));
    audio_.Open();
    for (const ScreenshotRequest& s : options.screenshots) shots_.Add(s.path, s.at);
    // Screenshots show the same moments on any machine: with them the game steps at the fixed
    // 1/fps, as headless does; a replay takes its recorded steps; otherwise it follows the wall
    // clock.
    const bool replaying = Recording::replaying();
    const bool fixedStep = !options.screenshots.empty() || replaying;
    // A fixed step waits for background decoding like headless does, so the shots match; so
    // does a recorded run, so that its replay hands the same work over in the same frames. A
    // real-time window never waits for it.
    BackgroundWork::SetLockstep(fixedStep || Recording::recording());
    const double step = 1.0 / (options.fps > 0 ? options.fps : 60);
    view_->showFrameTime = options.showFps;

    bool closed = false;
    router_.onQuit = [&] { closed = true; };
    router_.onResize = [&](int, int) { SyncSize(); };
    router_.onApplicationPause = [&](bool paused) {
      Recording::Note(paused ? "background" : "foreground");
      world.SetApplicationPaused(paused);
    };
    // The layouts follow the new size through the resize that comes with it.
    router_.onToggleFullscreen = [&] {
      const bool on = !window_.fullscreen();
      window_.SetFullscreen(on);
      PlayerPrefs::SetInt(kFullscreenPref, on ? 1 : 0);
    };
    router_.onBack = [&] {
      Recording::Note("back");
      world.ui().Back(world);
    };
    SyncSize();

    Debug::Log("Window: " + std::to_string(width_) + "x" + std::to_string(height_) + " on SDL's " +
               window_.videoDriver() + " video driver, " + view_->glRenderer());
    auto last = Clock::now();
    while (!closed && !RunIsOver(world, options)) {
      // [frame]
      const auto f0 = Clock::now();
      ReapOpeners();
      // A replay's input is the recording's: the player's own only ends the run.
      for (SDL_Event e; SDL_PollEvent(&e);)
        if (!replaying || e.type == SDL_QUIT) router_.Handle(e);
      FollowScriptedResize();
      const double real = Seconds(f0 - last);
      last = f0;
      // A long stall (a dragged window, a slow first frame) must not fling the game ahead. Whole
      // microseconds, so that a recording writes the step exactly.
      double dt = fixedStep ? step : std::round(std::clamp(real, kMinStep, 0.1) * 1e6) / 1e6;
      if (!Recording::BeginFrame(world, script, dt, dt)) break;
      shake_ = vibration_.Step(static_cast<float>(dt));  // game time: a fixed-step run draws the same shake each time
      drawSeconds = 0;
      const auto s0 = Clock::now();
      world.Step(dt);
      Recording::EndFrame(world, dt);
      const double stepSeconds = Seconds(Clock::now() - s0);
      Input::Queue().clear();
      // Writing a picture is not part of the frame's cost: it is left out of the record.
      const auto shots0 = Clock::now();
      for (const auto& shot : shots_.TakeDue(world.unscaledTime() + 1e-6)) {
        std::string why;
        if (sdl::WritePng(shot.file, sdl::ReadFramebuffer(width_, height_), &why)) {
          Debug::Log("Screenshot written: " + shot.file);
          if (Trace::IsOpen())
            Trace::Emit("screenshot", {{"path", shot.file},
                                       {"width", width_},
                                       {"height", height_},
                                       {"widgets", sdl::DescribeWidgets(world, width_, height_, &view_->ui())},
                                       {"renderers", sdl::DescribeRenderers(world, width_, height_)}});
        } else
          Debug::LogError("Screenshot " + shot.file + " could not be written: " + why);
      }
      const auto shotTime = Clock::now() - shots0;
      view_->FeedAudio(world, audio_);
      const auto sw0 = Clock::now();
      if (!router_.minimised()) window_.Swap();
      const double swapSeconds = Seconds(Clock::now() - sw0);
      const double total = Seconds(Clock::now() - f0 - shotTime);
      stats_.Add({total, stepSeconds - drawSeconds, drawSeconds + swapSeconds, swapSeconds, view_->uiOverWindow(),
                  view_->layerOpened()});
      // Without vsync a real-time run would spin as fast as it can: hold it near 240 frames a
      // second (the pause lies outside the measured frame).
      // Minimised, nothing is drawn and no swap waits for the display: idle at 30 frames a second.
      if (!fixedStep && router_.minimised() && total < 1.0 / 30)
        SDL_Delay(static_cast<Uint32>((1.0 / 30 - total) * 1000));
      else if (!fixedStep && SDL_GL_GetSwapInterval() == 0 && total < 1.0 / 240)
        SDL_Delay(static_cast<Uint32>((1.0 / 240 - total) * 1000));
      // A replay in a window plays at the recorded pace.
      if (replaying && total < dt) SDL_Delay(static_cast<Uint32>((dt - total) * 1000));
    }
    SetServices({});
    BackgroundWork::SetLockstep(true);
    // [exit]
    ReapOpeners();  // one still running is left to finish on its own
    for (const auto& shot : shots_.TakeDue(1e300))
      Debug::LogWarning("Screenshot " + shot.file + " was not taken: the run ended at " +
                        std::to_string(world.unscaledTime()) + " s, before " + std::to_string(shot.at) + " s");
    LogSummary();
    return RunExitCode(world);
  }

 private:
  sdl::Window window_;
  std::unique_ptr<sdl::FrameView> view_;
  sdl::InputRouter router_;
  sdl::AudioOut audio_;
  sdl::Vibration vibration_;
  sdl::ScreenshotSchedule shots_;
  sdl::FrameStats stats_;
  Vector2 shake_{0};
  int width_ = 0, height_ = 0;

  void SyncSize() {
    width_ = window_.drawableWidth();
    height_ = window_.drawableHeight();
    router_.SetWindowSize(width_, height_);
    Screen::SetSize(width_, height_);
  }

  // A script's "resize WxH" changes the engine's screen size: the window follows it.
  void FollowScriptedResize() {
    if (Screen::width() == width_ && Screen::height() == height_) return;
    SDL_SetWindowSize(window_.handle(), Screen::width(), Screen::height());
    SyncSize();
    if (Screen::width() != width_ || Screen::height() != height_) Screen::SetSize(width_, height_);
  }

  void LogSummary() {
    if (stats_.count() == 0) return;
    char window[64] = "";
    if (stats_.windowCount() < stats_.count())
      std::snprintf(window, sizeof window, " (percentiles of the last %zu)", stats_.windowCount());
    char line[640];
    std::snprintf(
        line, sizeof line,
        "Frame time over %zu frames%s: median %.2f ms, 99th percentile %.2f ms, longest %.2f ms (longest update "
        "%.2f ms); update %.0f%%, draw %.0f%% (of which the buffer swap %.0f%%); %zu frames under a full-window "
        "layer, longest %.2f ms; %zu frames opening one, longest %.2f ms; first frame %.2f ms; after it, the "
        "longest %.2f ms and %zu frames over %.0f ms",
        stats_.count(), window, stats_.TotalPercentile(0.5) * 1000, stats_.TotalPercentile(0.99) * 1000,
        stats_.Longest() * 1000, stats_.MaxUpdate() * 1000, stats_.UpdateShare() * 100, stats_.DrawShare() * 100,
        stats_.SwapShare() * 100, stats_.overlaidCount(), stats_.LongestOverlaid() * 1000, stats_.openedCount(),
        stats_.LongestOpened() * 1000, stats_.FirstFrame() * 1000, stats_.LongestAfterFirst() * 1000,
        stats_.slowCount(), sdl::FrameStats::kSlowFrame * 1000);
    Debug::Log(line);
  }
};

}  // namespace

std::unique_ptr<Backend> CreateWindowBackend(const LaunchOptions& options) {
  auto backend = std::make_unique<WindowBackend>();
  std::string error;
  if (!backend->Open(options, &error)) {
    Debug::LogWarning("No window (" + error + "); running headless");
    return nullptr;
  }
  return backend;
}

}  // namespace engine
