/*
 * Gathers frame times and answers questions about them. Add keeps running sums and maxima, so
 * shares and longest frames cost nothing to read, while percentiles and recent means go back to
 * the stored frames.
 */
#include "platform/sdl/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace sdl {

FrameStats::FrameStats(std::size_t reserveFrames) { frames_.reserve(reserveFrames); }

void FrameStats::Add(const FrameTimes& frame) {
  // Has to be read before the push below, which ends the empty state.
  const bool startUp = frames_.empty();
  if (frame.opened && !startUp) {
    ++openedCount_;
    longestOpened_ = std::max(longestOpened_, frame.total);
  }
  if (frame.overlaid && !startUp) {
    ++overlaidCount_;
    longestOverlaid_ = std::max(longestOverlaid_, frame.total);
  }
  frames_.push_back(frame);
  sumTotal_ += frame.total;
  sumUpdate_ += frame.update;
  sumDraw_ += frame.draw;
  sumSwap_ += frame.swap;
  maxUpdate_ = std::max(maxUpdate_, frame.update);
}

double FrameStats::TotalPercentile(double p) const {
  if (frames_.empty()) return 0;
  p = std::clamp(p, 0.0, 1.0);
  scratch_.resize(frames_.size());
  for (std::size_t i = 0; i < frames_.size(); ++i) scratch_[i] = frames_[i].total;
  // Nearest rank: the smallest value with at least p of the frames at or below it.
  std::size_t rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(scratch_.size())));
  // With 5 frames, p = 0.5 gives ceil(2.5) = 3, the third smallest; p = 0 gives rank 0, raised to
  // 1.
  rank = std::clamp<std::size_t>(rank, 1, scratch_.size());
  // Reorders its input, hence the copy: frames_ must stay in time order for RecentMean and
  // FirstFrame.
  std::nth_element(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(rank - 1), scratch_.end());
  return scratch_[rank - 1];
}

double FrameStats::UpdateShare() const { return sumTotal_ > 0 ? sumUpdate_ / sumTotal_ : 0; }
double FrameStats::DrawShare() const { return sumTotal_ > 0 ? sumDraw_ / sumTotal_ : 0; }
double FrameStats::SwapShare() const { return sumTotal_ > 0 ? sumSwap_ / sumTotal_ : 0; }

double FrameStats::RecentMean(std::size_t n) const {
  n = std::min(n, frames_.size());
  if (n == 0) return 0;
  double sum = 0;
  for (std::size_t i = frames_.size() - n; i < frames_.size(); ++i) sum += frames_[i].total;
  return sum / static_cast<double>(n);
}

}  // namespace sdl
