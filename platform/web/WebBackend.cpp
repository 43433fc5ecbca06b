// The page's backend: the SDL window's drawing, input and sound (platform/sdl) in a canvas, with
// the frame loop handed to the browser, which calls Frame once per animation frame.
//
// Real-time play follows the browser's clock. With --seconds or --frames (an autoplayed check)
// the game steps at the fixed 1/fps as headless does, so the same seed and script play the same
// game; ?fast=1 then runs several steps per animation frame and draws only the last.
#include "platform/web/WebBackend.h"

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DurableWriter.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlatformServices.h"
#include "platform/engine/Recording.h"
#include "platform/engine/Script.h"
#include "platform/engine/Trace.h"
#include "platform/engine/UiSystem.h"
#include "platform/engine/WebRequest.h"
#include "platform/sdl/AudioOut.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/FrameView.h"
#include "platform/sdl/InputRouter.h"
#include "platform/sdl/ShotNotes.h"
#include "platform/sdl/Vibration.h"
#include "platform/sdl/Window.h"

namespace web {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kMinStep = 1e-4;
// A fast run spends at most this much of an animation frame stepping the game.
constexpr double kFastBudgetSeconds = 0.012;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Copies what else the game keeps (creatives, analytics) to IndexedDB; the durable writes are
// copied as they end (platform/web/WebStorage.cpp).
EM_JS(void, PersistFiles, (), { Module.sudsPersist(null); });
// True when the browser opened it (a blocked pop-up is not).
EM_JS(int, OpenInBrowser, (const char* url), { return window.open(UTF8ToString(url), "_blank", "noopener") ? 1 : 0; });
// The page's clock (milliseconds since navigation began) when the first frame is drawn.
EM_JS(void, ReportFirstFrame, (), { console.log(JSON.stringify({kind : "first_frame", ms : performance.now()})); });
// A JSON line on the console.
EM_JS(void, ReportLine, (const char* json), { console.log(UTF8ToString(json)); });
extern "C" void suds_web_link_sdl();  // platform/web/library.js
// A page cannot close itself: when the player quits, it says how to play again.
EM_JS(void, ReportEnded, (int code, int quit), {
  console.log(JSON.stringify({kind : "ended", code : code}));
  if (quit && Module.sudsStatus) Module.sudsStatus("Suds has ended. Reload the page to play again.");
});

class WebBackend {
 public:
  WebBackend(engine::World& world, const engine::LaunchOptions& options, engine::ScriptPlayer& script)
      : world_(world), options_(options), script_(script) {}

  bool Open(std::string* error) {
    suds_web_link_sdl();
    if (!window_.Open(options_.windowTitle, options_.screenWidth, options_.screenHeight, error)) return false;
    view_ = std::make_unique<sdl::FrameView>();
    fixedStep_ = options_.seconds.has_value() || options_.frames.has_value();
    if (const char* fast = std::getenv("SUDS_WEB_FAST")) fast_ = fixedStep_ && *fast == '1';
    engine::Application::SetUnattended(options_.autoplay);
    vibration_.Open();
    engine::PlatformServices services;
    services.openURL = [](const std::string& url) { return OpenInBrowser(url.c_str()) != 0; };
    services.vibrate = [this] { vibration_.Vibrate(); };
    services.present = [this] {
      if (!drawThisStep_) return;
      const auto d0 = Clock::now();
      view_->Draw(world_, width_, height_, shake_, stats_);
      drawSeconds_ = Seconds(Clock::now() - d0);
    };
    engine::SetServices(std::move(services));
    audio_.Open();
    engine::BackgroundWork::SetLockstep(fixedStep_);
    view_->showFrameTime = options_.showFps;
    router_.onResize = [this](int, int) { SyncSize(); };
    router_.onBack = [this] { world_.ui().Back(world_); };
    SyncSize();
    engine::Debug::Log("Window: " + std::to_string(width_) + "x" + std::to_string(height_) + " in the page, " +
                       view_->glRenderer());
    last_ = Clock::now();
    return true;
  }

  void SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    world_.SetApplicationPaused(paused);
    // Steps resume from now: the time away is not played at once.
    last_ = Clock::now();
    if (paused) PersistFiles();
  }

  // The widgets on screen with their rectangles in canvas pixels (sdl/ShotNotes.h), as JSON: what
  // a page-level check needs to find a button to tap.
  const char* Widgets() {
    widgets_ = sdl::DescribeWidgets(world_, width_, height_).dump();
    return widgets_.c_str();
  }

  // The page's own time per frame (event poll to buffer swap) so far, as JSON: what a check of
  // the frames in the page reads.
  const char* FrameTimes() {
    nlohmann::ordered_json times = {{"kind", "frame_times"},
                                    {"frames", stats_.count()},
                                    {"median_ms", stats_.TotalPercentile(0.5) * 1000},
                                    {"p99_ms", stats_.TotalPercentile(0.99) * 1000},
                                    {"longest_after_first_ms", stats_.LongestAfterFirst() * 1000},
                                    {"over_33_ms", stats_.slowCount()}};
    frameTimes_ = times.dump();
    return frameTimes_.c_str();
  }

  void Frame() {
    if (ended_) return WaitForWrites();
    const auto f0 = Clock::now();
    for (SDL_Event e; SDL_PollEvent(&e);) router_.Handle(e);
    const double real = Seconds(f0 - last_);
    last_ = f0;
    const double step = 1.0 / (options_.fps > 0 ? options_.fps : 60);
    double dt = fixedStep_ ? step : std::round(std::clamp(real, kMinStep, 0.1) * 1e6) / 1e6;
    do {
      if (engine::RunIsOver(world_, options_) || !engine::Recording::BeginFrame(world_, script_, dt, dt)) return End();
      // A fast run steps without drawing until its share of the animation frame is used, then
      // draws that step.
      // While a request is out the game clock keeps real time, as headless waits for the network.
      drawThisStep_ = !fast_ || Seconds(Clock::now() - f0) >= kFastBudgetSeconds || engine::WebRequest::InFlight() > 0;
      shake_ = vibration_.Step(static_cast<float>(dt));
      drawSeconds_ = 0;
      const auto s0 = Clock::now();
      world_.Step(dt);
      engine::Recording::EndFrame(world_, dt);
      const double stepSeconds = Seconds(Clock::now() - s0);
      engine::Input::Queue().clear();
      if (drawThisStep_) {
        view_->FeedAudio(world_, audio_);
        window_.Swap();
        const double total = Seconds(Clock::now() - f0);
        stats_.Add({total, stepSeconds - drawSeconds_, drawSeconds_, 0, view_->uiOverWindow(), view_->layerOpened()});
        if (stats_.count() == 1) ReportFirstFrame();
      }
    } while (!drawThisStep_);
  }

 private:
  engine::World& world_;
  const engine::LaunchOptions& options_;
  engine::ScriptPlayer& script_;
  sdl::Window window_;
  std::unique_ptr<sdl::FrameView> view_;
  sdl::InputRouter router_;
  sdl::AudioOut audio_;
  sdl::Vibration vibration_;
  sdl::FrameStats stats_;
  engine::Vector2 shake_{0};
  int width_ = 0, height_ = 0;
  bool fixedStep_ = false, fast_ = false, drawThisStep_ = true, paused_ = false, ended_ = false;
  double drawSeconds_ = 0;
  Clock::time_point last_;
  std::string widgets_, frameTimes_;

  void SyncSize() {
    width_ = window_.drawableWidth();
    height_ = window_.drawableHeight();
    router_.SetWindowSize(width_, height_);
    int cssWidth = 0, cssHeight = 0;
    SDL_GetWindowSize(window_.handle(), &cssWidth, &cssHeight);
    router_.SetPointScale(cssWidth > 0 ? static_cast<float>(width_) / cssWidth : 1);
    engine::Screen::SetSize(width_, height_);
  }

  // The run is over: the frame-time summary; then, once the last writes are stored, the trace
  // closed. The page stays as it is.
  void End() {
    ended_ = true;
    if (stats_.count() > 0) {
      char line[320];
      std::snprintf(line, sizeof line,
                    "Frame time over %zu frames: median %.2f ms, 99th percentile %.2f ms, longest after the first "
                    "%.2f ms, %zu over %.0f ms; first frame %.2f ms",
                    stats_.count(), stats_.TotalPercentile(0.5) * 1000, stats_.TotalPercentile(0.99) * 1000,
                    stats_.LongestAfterFirst() * 1000, stats_.slowCount(), sdl::FrameStats::kSlowFrame * 1000,
                    stats_.FirstFrame() * 1000);
      engine::Debug::Log(line);
      ReportLine(FrameTimes());
    }
    PersistFiles();
    WaitForWrites();
  }

  // A frame after the run's end: the outcomes of the writes still on their way to the browser's
  // storage, until there are none.
  void WaitForWrites() {
    engine::DurableWriter::Deliver();
    if (engine::DurableWriter::pending() > 0) return;
    emscripten_cancel_main_loop();
    engine::Trace::Close();
    ReportEnded(engine::RunExitCode(world_), world_.quitRequested() ? 1 : 0);
  }
};

WebBackend* g_backend = nullptr;

void CallFrame() { g_backend->Frame(); }

}  // namespace

bool Start(engine::World& world, const engine::LaunchOptions& options, engine::ScriptPlayer& script,
           std::string* error) {
  auto* backend = new WebBackend(world, options, script);  // lives as long as the page
  if (!backend->Open(error)) {
    delete backend;
    return false;
  }
  g_backend = backend;
  // The browser's animation frames; main returns to the page and the frames go on.
  emscripten_set_main_loop(CallFrame, 0, 0);
  return true;
}

void SetPaused(bool paused) {
  if (g_backend) g_backend->SetPaused(paused);
}

const char* Widgets() { return g_backend ? g_backend->Widgets() : "[]"; }

const char* FrameTimes() { return g_backend ? g_backend->FrameTimes() : "{}"; }

}  // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE void suds_web_pause(int paused) { web::SetPaused(paused != 0); }
extern "C" EMSCRIPTEN_KEEPALIVE const char* suds_web_widgets() { return web::Widgets(); }
extern "C" EMSCRIPTEN_KEEPALIVE const char* suds_web_frame_times() { return web::FrameTimes(); }
