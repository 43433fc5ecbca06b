/*
 * Runs a VideoDecoder against a clock advanced by unscaled frame time and puts each due frame into
 * the texture. Update shows the frame before testing for the end. A non-null decoder_ is what
 * marks the player as playing.
 */
#include "platform/engine/VideoPlayer.h"

#include <set>

#include "platform/engine/Debug.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
// One set shared by all players, created on first use.
std::set<std::filesystem::path>& Unplayable() {
  static std::set<std::filesystem::path> files;
  return files;
}
}  // namespace

bool VideoPlayer::IsKnownUnplayable(const std::filesystem::path& file) { return Unplayable().count(file) > 0; }
void VideoPlayer::ForgetUnplayable(const std::filesystem::path& file) { Unplayable().erase(file); }

void VideoPlayer::Play() {
  decoder_.reset();
  clock_ = 0;
  texture_->mipmaps = false;
  decoder_ = std::make_unique<VideoDecoder>(url);
  ShowFrame();
}

void VideoPlayer::Stop() {
  decoder_.reset();
  clock_ = 0;
}

void VideoPlayer::ShowFrame() {
  // With no newer frame due, the texture keeps its last picture.
  if (!decoder_->TakeFrame(clock_, frame_)) return;
  const int w = decoder_->width(), h = decoder_->height();
  if (texture_->width() == w && texture_->height() == h && texture_->ready()) {
    std::vector<std::uint8_t>& pixels = texture_->BeginOverwrite();
    pixels.swap(frame_.rgba);  // the old frame's buffer goes back to the decoder with the next take
    texture_->EndOverwrite();
  } else {
    texture_->SetPixels(w, h, frame_.rgba);
  }
}

void VideoPlayer::Update() {
  if (!decoder_) return;
  clock_ += world().unscaledDeltaTime();
  ShowFrame();
  if (!decoder_->Ended(clock_)) return;
  if (!decoder_->error().empty()) {
    // insert reports true only for a new entry, so each file warns once.
    if (Unplayable().insert(url).second)
      Debug::LogWarning("Video " + url + " could not be played: " + decoder_->error());
    decoder_.reset();
  } else if (isLooping) {
    Play();
  } else {
    decoder_.reset();
  }
  // Raised last, so a listener's own Play or Stop is not undone here.
  loopPointReached.Invoke(*this);
}

}  // namespace engine
