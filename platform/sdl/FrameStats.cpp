/*
 * Folds each frame's times into running sums, counts and maxima, and writes its total over the
 * oldest slot of a fixed ring. The running count ties this together: it tells the first frame
 * apart, picks the ring slot and locates the newest entries. Percentiles and recent means see only
 * the ring, while shares and longest times cover the whole run.
 */
#include "platform/sdl/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace sdl {

// At least one slot, since Add takes the count modulo the size.
FrameStats::FrameStats(std::size_t windowFrames) : ring_(std::max<std::size_t>(windowFrames, 1)) {}

void FrameStats::Add(const FrameTimes& frame) {
  const bool startUp = count_ == 0;
  if (startUp) {
    firstFrame_ = frame.total;
  } else {
    longestAfterFirst_ = std::max(longestAfterFirst_, frame.total);
    slowCount_ += frame.total > kSlowFrame;
  }
  if (frame.opened && !startUp) {
    ++openedCount_;
    longestOpened_ = std::max(longestOpened_, frame.total);
  }
  if (frame.overlaid && !startUp) {
    ++overlaidCount_;
    longestOverlaid_ = std::max(longestOverlaid_, frame.total);
  }
  ring_[count_ % ring_.size()] = frame.total;
  ++count_;
  sumTotal_ += frame.total;
  sumUpdate_ += frame.update;
  sumDraw_ += frame.draw;
  sumSwap_ += frame.swap;
  maxUpdate_ = std::max(maxUpdate_, frame.update);
  longest_ = std::max(longest_, frame.total);
}

double FrameStats::TotalPercentile(double p) const {
  const std::size_t n = windowCount();
  if (n == 0) return 0;
  p = std::clamp(p, 0.0, 1.0);
  // Works on a copy: nth_element reorders its input, and RecentMean needs the ring's order.
  scratch_.assign(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(n));
  // Nearest rank: the smallest value with at least p of the frames at or below it.
  std::size_t rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(n)));
  // p = 0 gives rank 0, raised to 1, the smallest value; 0.99 of 10 frames gives rank 10.
  rank = std::clamp<std::size_t>(rank, 1, n);
  std::nth_element(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(rank - 1), scratch_.end());
  return scratch_[rank - 1];
}

double FrameStats::UpdateShare() const { return sumTotal_ > 0 ? sumUpdate_ / sumTotal_ : 0; }
double FrameStats::DrawShare() const { return sumTotal_ > 0 ? sumDraw_ / sumTotal_ : 0; }
double FrameStats::SwapShare() const { return sumTotal_ > 0 ? sumSwap_ / sumTotal_ : 0; }

double FrameStats::RecentMean(std::size_t n) const {
  n = std::min(n, windowCount());
  if (n == 0) return 0;
  double sum = 0;
  // With 4 slots, 6 frames counted and n = 3, k runs 3, 4, 5 and reads slots 3, 0, 1.
  for (std::size_t k = count_ - n; k < count_; ++k) sum += ring_[k % ring_.size()];
  return sum / static_cast<double>(n);
}

}  // namespace sdl
