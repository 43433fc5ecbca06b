/*
 * Passes frames from a decoding thread to the main thread through queue_, with one mutex and one
 * condition variable for both directions. Deliver waits while the queue is full and TakeFrame
 * makes room; replaced buffers travel back through spare_ to be filled again.
 */
#include "platform/engine/VideoDecoder.h"

#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Modules.h"

namespace engine {

VideoDecoder::VideoDecoder(std::filesystem::path path) : path_(std::move(path)) {
  thread_ = std::thread([this] { Decode(); });
}

VideoDecoder::~VideoDecoder() {
  {
    std::lock_guard lock(mutex_);
    // Deliver may be asleep on a full queue; the flag and the notify make it return false, without
    // which join could wait for ever.
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

int VideoDecoder::width() const {
  std::lock_guard lock(mutex_);
  return width_;
}
int VideoDecoder::height() const {
  std::lock_guard lock(mutex_);
  return height_;
}

bool VideoDecoder::TakeFrame(double clock, Frame& out) {
  std::unique_lock lock(mutex_);
  bool took = false;
  for (;;) {
    // With clock 0.10 and frames at 0.00, 0.04, 0.08 and 0.12, three are popped: out ends as 0.08,
    // the buffers it replaced go to spare_, and 0.12 stays.
    while (!queue_.empty() && queue_.front().time <= clock) {
      if (!out.rgba.empty()) spare_.push_back(std::move(out.rgba));
      out = std::move(queue_.front());
      queue_.pop_front();
      took = true;
    }
    changed_.notify_all();  // room for the decoder
    // In lockstep the frame due now must be known: wait until the decoder is past the clock.
    if (!BackgroundWork::lockstep() || done_ || !queue_.empty()) break;
    // The wait lets go of the mutex so that Deliver can push; a decoder asleep on a full queue was
    // woken just above.
    changed_.wait(lock);
  }
  return took;
}

bool VideoDecoder::Ended(double clock) {
  std::unique_lock lock(mutex_);
  if (BackgroundWork::lockstep()) changed_.wait(lock, [&] { return done_ || !queue_.empty(); });
  // A failed clip ends once its queue is drained, whatever the clock says; a good one also has to
  // play out its last frame.
  return done_ && queue_.empty() && (!error_.empty() || clock >= endTime_);
}

std::vector<std::uint8_t> VideoDecoder::SpareBuffer(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  std::vector<std::uint8_t> b;
  if (!spare_.empty()) {
    b = std::move(spare_.back());
    spare_.pop_back();
  }
  b.resize(bytes);
  return b;
}

void VideoDecoder::Finish(std::string error, double endTime) {
  {
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
    endTime_ = endTime;
    done_ = true;
  }
  changed_.notify_all();
}

void VideoDecoder::SetSize(int width, int height) {
  std::lock_guard lock(mutex_);
  width_ = width;
  height_ = height;
}

bool VideoDecoder::Deliver(double time, std::vector<std::uint8_t> rgba) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stop_ || queue_.size() < kQueueFrames; });
  if (stop_) return false;
  queue_.push_back({time, std::move(rgba)});
  lock.unlock();
  changed_.notify_all();
  return true;
}

bool VideoDecoder::StopRequested() {
  std::lock_guard lock(mutex_);
  return stop_;
}

void VideoDecoder::Decode() {
  // Loaded on this thread, so the first clip's libraries never hold up a real-time frame.
  std::string error;
  const VideoModule* codec = Modules::Load<VideoModule>("video", &error);
  if (!codec) return Finish("cannot be decoded: " + error, 0);
  codec->decode(path_, *this);
}

}  // namespace engine
