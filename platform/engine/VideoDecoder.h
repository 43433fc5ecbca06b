#pragma once
// Decodes one video file on its own thread into a small queue of RGBA frames (through the video
// module, loaded with the first clip: VideoModule.h). The main thread takes the frame due at the clip's
// clock; a full queue holds the decoder back, so memory stays at a few frames.
//
// In lockstep (BackgroundWork::lockstep) the main thread waits for the decoder to reach the
// clock, so a headless run shows the same frame at the same time on every machine; otherwise it
// shows the newest frame the decoder has made and never waits.
//
// A page builds platform/web/WebVideoDecoder.cpp in place of VideoDecoder.cpp: the browser's
// own decoder, behind the same interface.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/VideoModule.h"

namespace engine {

class VideoDecoder final : private VideoFrameSink {
 public:
  struct Frame {
    double time = 0;  // seconds from the clip's start
    std::vector<std::uint8_t> rgba;
  };

  // Starts decoding at once.
  explicit VideoDecoder(std::filesystem::path path);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Moves the newest frame due at clock (seconds) into out and answers true; false when no
  // frame newer than the last one taken is due. out's buffer is recycled.
  bool TakeFrame(double clock, Frame& out);
  // True once the clip cannot go on: every frame taken and clock past the last one's end, or
  // the file failed to open or decode (then error() says why).
  bool Ended(double clock);
  const std::string& error() const { return error_; }  // valid once Ended
  int width() const;
  int height() const;

 private:
  static constexpr std::size_t kQueueFrames = 4;
  std::filesystem::path path_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Frame> queue_;
  std::vector<std::vector<std::uint8_t>> spare_;  // buffers handed back for reuse
  bool done_ = false;                             // decoder finished (end of file or failure)
  bool stop_ = false;                             // asked to stop
  double endTime_ = 0;                            // end of the last decoded frame
  std::string error_;
  int width_ = 0, height_ = 0;
  std::thread thread_;

  void Decode();
  void SetSize(int width, int height) override;
  std::vector<std::uint8_t> SpareBuffer(std::size_t bytes) override;
  bool Deliver(double time, std::vector<std::uint8_t> rgba) override;
  bool StopRequested() override;
  void Finish(std::string error, double endTime) override;
};

}  // namespace engine
