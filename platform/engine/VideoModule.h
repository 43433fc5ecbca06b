#pragma once
// The video codec is a loadable module (platform/video, video.so; see Modules.h): only a run that
// plays a clip loads the codec libraries. VideoDecoder owns the thread and the frame queue; the
// module runs the decoding loop on that thread and hands its results to a VideoFrameSink.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class VideoFrameSink {
 public:
  // The clip's frame size, once known (before the first Deliver).
  virtual void SetSize(int width, int height) = 0;
  // A buffer of that many bytes for the next frame, recycled from frames already shown.
  virtual std::vector<std::uint8_t> SpareBuffer(std::size_t bytes) = 0;
  // Queues a frame (RGBA, time in seconds from the clip's start), waiting while the queue is
  // full; false when decoding is to stop.
  virtual bool Deliver(double time, std::vector<std::uint8_t> rgba) = 0;
  virtual bool StopRequested() = 0;
  // The end of the clip: error empty when it played through, endTime the end of its last frame.
  virtual void Finish(std::string error, double endTime) = 0;

 protected:
  ~VideoFrameSink() = default;
};

struct VideoModule {
  const char* version;  // SUDS_VERSION of the build (Modules::Load checks it)
  // Decodes the file into sink and ends with sink.Finish, unless asked to stop first.
  void (*decode)(const std::filesystem::path& path, VideoFrameSink& sink);
};

}  // namespace engine
