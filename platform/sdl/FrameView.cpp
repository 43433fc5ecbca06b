#include "platform/sdl/FrameView.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Audio.h"
#include "platform/engine/Selectable.h"
#include "platform/engine/UiSystem.h"
#include "platform/engine/World.h"
#include "platform/sdl/AudioOut.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/Gl.h"
#include "platform/sdl/UiRenderer.h"

namespace sdl {

FrameView::FrameView() : ui_(std::make_unique<UiRenderer>(painter_, text_, textures_)) {}
FrameView::~FrameView() = default;

std::string FrameView::glRenderer() const {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string("GL ") + (v ? v : "?") + " (" + (r ? r : "?") + ")";
}

void FrameView::Draw(engine::World& world, int width, int height, engine::Vector2 shake, const FrameStats& stats) {
  if (width <= 0 || height <= 0) return;  // a minimised window has nothing to show
  // The UI is recorded first: under a canvas that hides the whole window (an interstitial, an
  // opaque card) the 3D scene is not drawn at all.
  ui_->Record(world, width, height);
  // The UI's full-window translucent layers (a dialogue's shade, the fader) are laid through
  // the colours of everything under them instead of shading the whole window once each.
  const ColorMap under = painter_.MapUnderPass();
  sceneDrawn_ = !painter_.HidesViewport();
  if (sceneDrawn_) {
    // Nor is it shaded where the UI paints opaque over it (a dialogue card, a panel).
    scene_.Draw(world, width, height, shake, defaultBackground, under, painter_.OpaqueRects());
  } else {
    // Not in the first frame, which already builds the UI's first programs.
    if (++hiddenFrames_ > 1) scene_.WarmUpOne();
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  painter_.End();
  layerOpened_ = painter_.layersOverViewport() > layersOverWindow_;
  layersOverWindow_ = painter_.layersOverViewport();
  if (showFrameTime) DrawFrameTime(width, height, stats);
  // One hidden label a frame, never in a frame that opened a layer (it has enough to do).
  if (!layerOpened_) ui_->PrepareHiddenText(world, 1);
  painter_.EndFrame();
  text_.EndFrame();
}

void FrameView::DrawFrameTime(int width, int height, const FrameStats& stats) {
  const double mean = stats.RecentMean(30);
  char line[64];
  if (mean > 0)
    std::snprintf(line, sizeof line, "%.1f ms  %.0f fps", mean * 1000, 1.0 / mean);
  else
    std::snprintf(line, sizeof line, "-- ms");
  const int px = std::max(14, height / 60);
  const TextTexture& t = text_.Get(line, px, 0, TextAlign::Left);
  if (!t.texture) return;
  painter_.Begin(width, height);
  Quad back;
  back.min = {6, static_cast<float>(height - t.height - 14)};
  back.max = {static_cast<float>(t.width + 18), static_cast<float>(height - 6)};
  back.color = {0, 0, 0, 0.55f};
  back.shape = Shape::RoundedRect;
  back.cornerRadius = 6;
  painter_.Draw(back);
  Quad q;
  q.min = {12, static_cast<float>(height - t.height - 10)};
  q.max = {12.0f + t.width, static_cast<float>(height - 10)};
  q.color = {1, 1, 0.6f, 1};
  q.texture = t.texture;
  painter_.Draw(q);
  painter_.End();
}

void FrameView::FeedAudio(engine::World& world, AudioOut& audio) {
  // From the second frame on: the window's first frame, about to be rasterised, is its costliest.
  if (fedAudio_) {
    const auto& preloads = world.audio().preloads();
    if (preloads.size() < preloadsQueued_) preloadsQueued_ = 0;  // another world's list
    if (preloads.size() > preloadsQueued_) preloader_.Add(std::span(preloads).subspan(preloadsQueued_));
    preloadsQueued_ = preloads.size();
  }
  fedAudio_ = true;
  voices_.clear();
  for (const engine::AudioSystem::Voice& v : world.audio().voices()) {
    if (!v.clip) continue;
    // A clip made on first use is made on a worker: the voice joins the mix once it is ready
    // (its place in the clip kept time meanwhile), so no frame waits for synthesis.
    if (!v.clip->ready()) {
      v.clip->Prefetch();
      continue;
    }
    if (v.clip->samples().empty()) continue;
    MixVoice m;
    m.key = v.source;
    m.clip = v.clip.get();
    // Voices of one source and clip (one-shots over one another) are told apart by their order.
    for (const MixVoice& earlier : voices_) m.slot += earlier.key == m.key && earlier.clip == m.clip;
    m.samples = v.clip->samples().data();
    m.frames = static_cast<std::size_t>(v.clip->samplesPerChannel());
    m.channels = v.clip->channels();
    m.sampleRate = v.clip->frequency();
    m.position = v.position;
    m.gain = v.gain;
    m.pitch = v.source ? std::max(0.0f, v.source->pitch) : 1.0f;
    m.loop = !v.oneShot && v.source && v.source->loop;
    m.paused = v.paused;
    voices_.push_back(m);
  }
  audio.Feed(voices_);
}

}  // namespace sdl
