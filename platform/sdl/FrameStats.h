#pragma once
// Frame-time record of a window run: every frame's total, update and draw times in seconds,
// kept in a buffer reserved up front so recording never allocates in a steady run.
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
  explicit FrameStats(std::size_t reserveFrames = 1 << 16);

  void Add(const FrameTimes& frame);
  std::size_t count() const { return frames_.size(); }

  // Percentile p in [0, 1] of the total frame times by nearest rank (0 with no frames):
  // p = 0.5 is the median, 0.99 the 99th percentile.
  double TotalPercentile(double p) const;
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
  double FirstFrame() const { return frames_.empty() ? 0 : frames_.front().total; }
  // Mean total frame time over the last n frames (for the on-screen readout).
  double RecentMean(std::size_t n) const;

 private:
  std::vector<FrameTimes> frames_;
  double sumTotal_ = 0, sumUpdate_ = 0, sumDraw_ = 0, sumSwap_ = 0, maxUpdate_ = 0, longestOverlaid_ = 0,
         longestOpened_ = 0;
  std::size_t overlaidCount_ = 0, openedCount_ = 0;
  mutable std::vector<double> scratch_;
};

}  // namespace sdl
