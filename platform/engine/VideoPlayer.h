#pragma once
// Plays a local video file into a texture at the clip's own frame rate (real time: a clip does
// not slow down with the game's time scale). Sound tracks are not played. A raw image shows the
// frames by sharing texture().
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/VideoDecoder.h"

namespace engine {

class VideoPlayer : public Component {
 public:
  enum class VideoSource { VideoClip, Url };
  VideoSource source = VideoSource::Url;
  std::string url;  // the local file to play
  bool isLooping = false;

  // Starts the clip at url from its beginning (again, if it was playing).
  void Play();
  void Stop();
  bool isPlaying() const { return decoder_ != nullptr; }
  double time() const { return clock_; }  // seconds into the clip
  // The frames shown; one texture for the player's life, replaced in place frame by frame.
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }

  // Raised once when a clip reaches its end, and for a clip that does not decode (after one
  // warning naming the file), as if it had played to its end.
  Event<VideoPlayer&> loopPointReached;

  // A file that failed to play in this run (so callers can pass it over).
  static bool IsKnownUnplayable(const std::filesystem::path& file);
  // Forgets that: the file was deleted, and one written there later is a new file.
  static void ForgetUnplayable(const std::filesystem::path& file);

  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  std::unique_ptr<VideoDecoder> decoder_;
  VideoDecoder::Frame frame_;
  std::shared_ptr<Texture2D> texture_ = std::make_shared<Texture2D>();
  double clock_ = 0;

  void ShowFrame();
};

}  // namespace engine
