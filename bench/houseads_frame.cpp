// The main thread's cost of house ads in a real GL window (SDL's offscreen driver, Mesa):
//   ShowInterstitial   the frame in which an interstitial is asked for and drawn whole: its
//                      pictures were decoded ahead, while none was on screen, and are uploaded
//                      here (two creatives take turns, so every show uploads a 1920x1080
//                      picture and its icon, as in a game whose rotation has more than one);
//                      its full-window backdrop shows the picture's average colour this once
//   InterstitialOnScreen  a later frame with it on screen (the backdrop copied from the window-
//                      sized picture it was shaded into in the frame before)
//   VideoFrame         a frame of the video view playing: one 640x360 frame replaced on the GPU
// Each reports milliseconds per frame (manual time around the frame alone). 33 ms is the budget.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "houseads/PelkoAds.h"
#include "monetisation/Vantle.h"
#include "platform/engine/Application.h"
#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Debug.h"
#include "platform/engine/World.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/FrameView.h"
#include "platform/sdl/Window.h"
#include "scenes/KitScenes.h"

namespace fs = std::filesystem;
namespace ads = PelkoInteractive::PelkoAds;
using Clock = std::chrono::steady_clock;

namespace {

struct Scene {
  sdl::Window window;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<sdl::FrameView> view;
  sdl::FrameStats stats{4};
  ads::PelkoAds* houseAds = nullptr;
  fs::path data;
  bool ok = false;

  Scene() {
    engine::Debug::SetEcho(false);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    if (!window.Open("bench", 720, 1280, &error)) return;
    engine::Screen::SetSize(720, 1280);
    data = fs::temp_directory_path() / ("suds-bench-houseads-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    fs::copy(fs::path(SUDS_BINARY_DIR) / "sample-creatives" / "17", data / "12");
    fs::copy(fs::path(SUDS_BINARY_DIR) / "sample-creatives" / "23", data / "13");
    engine::Application::SetPersistentDataPath(data);
    scenes::RegisterHouseAdTemplates();
    world = std::make_unique<engine::World>();
    view = std::make_unique<sdl::FrameView>();
    engine::GameObject& vt = engine::GameObject::Create("Vantle");
    vt.AddComponent<PelkoInteractive::Vantle::Vantle>();
    houseAds = &vt.AddComponent<ads::PelkoAds>();
    houseAds->crossPromoURLs = {{"Bubble Burst", 12, 1, "12/icon.png", "https://example.com"},
                                {"Bubble Burst", 12, 2, "12/interstitial.png", "https://example.com"},
                                {"Bubble Burst", 12, 4, "12/video.mp4", "https://example.com"},
                                {"Tile Tower", 13, 1, "13/icon.png", "https://example.com"},
                                {"Tile Tower", 13, 2, "13/interstitial.png", "https://example.com"}};
    houseAds->FetchCompleted = true;
    houseAds->CacheAdPrefabs();
    engine::BackgroundWork::SetLockstep(false);  // as a real-time window runs
    ok = true;
  }
  ~Scene() {
    engine::BackgroundWork::SetLockstep(true);
    engine::BackgroundWork::Drain();
    view.reset();
    world.reset();
    fs::remove_all(data);
  }
  double Frame() {
    const auto t0 = Clock::now();
    world->Step(1.0 / 60);
    view->Draw(*world, 720, 1280, {0, 0}, stats);
    glFinish();  // the upload is done, not just queued
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void ShowInterstitial(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no GL window");
    return;
  }
  for (auto _ : state) {
    s.houseAds->DestroyAd(PelkoInteractive::Shared::AdTypes::INTERSTITIAL);
    s.Frame();                        // the view goes at its end
    s.Frame();                        // the next one's pictures are asked for
    engine::BackgroundWork::Drain();  // and decoded, behind the game's frames in a real run
    const auto t0 = Clock::now();
    s.houseAds->ShowInterstitial();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count() + s.Frame());
  }
}

void InterstitialOnScreen(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no GL window");
    return;
  }
  s.houseAds->DestroyAd(PelkoInteractive::Shared::AdTypes::INTERSTITIAL);
  s.Frame();
  s.houseAds->ShowInterstitial();
  engine::BackgroundWork::Drain();
  s.Frame();
  for (auto _ : state) state.SetIterationTime(s.Frame());
}

void VideoFrame(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no GL window");
    return;
  }
  s.houseAds->DestroyAd(PelkoInteractive::Shared::AdTypes::INTERSTITIAL);
  s.houseAds->ShowVideo();
  for (int i = 0; i < 5; ++i) s.Frame();
  for (auto _ : state) state.SetIterationTime(s.Frame());
}

}  // namespace

BENCHMARK(ShowInterstitial)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InterstitialOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(VideoFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
