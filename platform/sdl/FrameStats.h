#pragma once
// Frame-time record of a window run. Running summaries cover every frame (sums, longest times,
// counts); the last frames' totals are kept in a ring sized up front for the percentiles and the
// on-screen readout, so a run of any length records in flat memory and never allocates.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace sdl {

struct FrameTimes {
  double total = 0;       // whole frame, event poll to buffer swap
  double update = 0;      // the game's own frame steps (World::Step without drawing)
  double draw = 0;        // drawing the scene and the UI, and the buffer swap
  double swap = 0;        // of draw: the buffer swap alone (a deferred software renderer such as
                          // llvmpipe rasterises there, and under X hands the frame over)
  bool overlaid = false;  // a UI layer lay over the whole window (a dialogue's shade, an ad, a fade)
  bool opened = false;    // more such layers than in the frame before: one opened in this frame
};

class FrameStats {
 public:
  // About 18 minutes at 60 frames a second in the ring (512 KiB).
  explicit FrameStats(std::size_t windowFrames = 1 << 16);

  void Add(const FrameTimes& frame);
  std::size_t count() const { return count_; }
  // Frames whose totals the ring holds: the last min(count, window) frames.
  std::size_t windowCount() const { return std::min(count_, ring_.size()); }

  // Percentile p in [0, 1] of the total frame times of the ring's frames by nearest rank (0 with
  // no frames): p = 0.5 is the median, 0.99 the 99th percentile.
  double TotalPercentile(double p) const;
  // The longest frame of the run, and the longest after the first (the window's start-up, always
  // the longest, would hide the worst frame of the steady run).
  double Longest() const { return longest_; }
  double LongestAfterFirst() const { return longestAfterFirst_; }
  // Frames after the first that took longer than seconds (those that miss 30 frames a second at
  // 1/30: kSlowFrame).
  static constexpr double kSlowFrame = 0.033;
  std::size_t slowCount() const { return slowCount_; }
  // Share of the summed frame time spent in update and in draw (0 with no frames).
  double UpdateShare() const;
  double DrawShare() const;
  double SwapShare() const;
  // The longest update of any frame (a stall in the game's own step, such as waiting on I/O).
  double MaxUpdate() const { return maxUpdate_; }
  // Frames with a UI layer over the whole window, and the longest of them (0 with none): the
  // moments a dialogue or an ad opens are the costliest to draw. Frames in which such a layer
  // opened, and the longest of them. The first frame is left out of both: it is the window's
  // start-up (see FirstFrame).
  std::size_t overlaidCount() const { return overlaidCount_; }
  double LongestOverlaid() const { return longestOverlaid_; }
  std::size_t openedCount() const { return openedCount_; }
  double LongestOpened() const { return longestOpened_; }
  double FirstFrame() const { return firstFrame_; }
  // Mean total frame time over the last n frames, at most the ring's (for the on-screen readout).
  double RecentMean(std::size_t n) const;

 private:
  std::vector<double> ring_;  // totals; frame k of the run at k % size
  std::size_t count_ = 0;
  double sumTotal_ = 0, sumUpdate_ = 0, sumDraw_ = 0, sumSwap_ = 0, maxUpdate_ = 0, longestOverlaid_ = 0,
         longestOpened_ = 0, longest_ = 0, longestAfterFirst_ = 0, firstFrame_ = 0;
  std::size_t overlaidCount_ = 0, openedCount_ = 0, slowCount_ = 0;
  mutable std::vector<double> scratch_;
};

}  // namespace sdl
