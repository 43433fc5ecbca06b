#pragma once
// Everything a window frame shows, in order: the sky colour, the 3D scene (meshes, sprites,
// particles) through each camera, the UI canvases on top, and the optional frame-time readout.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/MathUtil.h"
#include "platform/sdl/AudioOut.h"
#include "platform/sdl/Painter2D.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextureCache.h"

namespace engine {
class World;
}

namespace sdl {

class FrameStats;
class UiRenderer;

class FrameView {
 public:
  FrameView();
  ~FrameView();

  // Draws world into the current GL context's back buffer of width × height pixels. shake is a
  // pixel offset applied to the 3D scene (vibration without haptics).
  void Draw(engine::World& world, int width, int height, engine::Vector2 shake, const FrameStats& stats);
  // Mixes the engine's playing voices into the sound device's queue, and has the clips the game
  // means to play later made on a worker.
  void FeedAudio(engine::World& world, AudioOut& audio);

  std::string glRenderer() const;
  const UiRenderer& ui() const { return *ui_; }
  const TextCache& text() const { return text_; }
  SceneRenderer& scene() { return scene_; }
  // Whether the last Draw drew the 3D scene (not when the UI hid the whole window).
  bool sceneDrawn() const { return sceneDrawn_; }
  // Whether the last Draw laid a UI layer over the whole window.
  bool uiOverWindow() const { return layersOverWindow_ > 0; }
  // Whether the last Draw laid more UI layers over the whole window than the one before: a
  // dialogue's shade, an ad or a fade opened.
  bool layerOpened() const { return layerOpened_; }
  bool showFrameTime = false;
  // Background when the scene sets no sky and no camera colour.
  engine::Color defaultBackground{0.55f, 0.78f, 0.93f, 1};

 private:
  Painter2D painter_;
  TextCache text_;
  TextureCache textures_;
  std::unique_ptr<UiRenderer> ui_;  // behind a pointer: the UI model stays out of this header
  SceneRenderer scene_{textures_};
  std::vector<MixVoice> voices_;
  engine::AudioPreloader preloader_;
  std::size_t preloadsQueued_ = 0;
  bool fedAudio_ = false;  // FeedAudio ran before
  bool sceneDrawn_ = false, layerOpened_ = false;
  int layersOverWindow_ = 0;
  int hiddenFrames_ = 0;
  void DrawFrameTime(int width, int height, const FrameStats& stats);
};

}  // namespace sdl
