/*
 * Checks the frame-time statistics by feeding hand-picked frames through Add and comparing the
 * summaries with numbers worked out by hand. A frame gives its total, update, draw and swap
 * seconds, then flags for lying under a layer and for opening one. Percentiles and recent means
 * look only at the frames still in a ring of fixed size, while the longest times, counts and
 * shares cover the whole run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/FrameStats.h"

using sdl::FrameStats;

namespace {
// Room for 128 frames keeps every frame of the lists used here, the longest of which has 100.
FrameStats WithTotals(const std::vector<double>& totals) {
  FrameStats s(128);
  for (double t : totals) s.Add({t, t * 0.25, t * 0.5});
  return s;
}
}  // namespace

// Nearest rank takes the sorted frame at p times the count, rounded up and at least 1. With four
// frames, 0.5 gives rank 2 and 0.99 gives 3.96, so rank 4.
TEST(FrameStats, PercentilesUseTheNearestRankOfUnsortedFrames) {
  struct Case {
    std::vector<double> totals;
    double p;
    double expected;
  } cases[] = {
      {{0.030, 0.010, 0.020}, 0.5, 0.020},
      {{0.040, 0.010, 0.030, 0.020}, 0.5, 0.020},   // even count: the lower middle, a real frame
      {{0.016, 0.016, 0.016, 0.100}, 0.99, 0.100},  // one slow frame is the 99th percentile of four
      {{0.005}, 0.99, 0.005},
      {{0.003, 0.001, 0.002}, 0.0, 0.001},
      {{0.003, 0.001, 0.002}, 1.0, 0.003},
  };
  for (const Case& c : cases) {
    FrameStats s = WithTotals(c.totals);
    EXPECT_DOUBLE_EQ(s.TotalPercentile(c.p), c.expected) << "p=" << c.p << " over " << c.totals.size();
  }
}

// Sorted, 98 frames of 0.010 come first, then 0.050 and 0.200; rank 99 is the 0.050.
TEST(FrameStats, NinetyNinthPercentileOfAHundredFramesSkipsOnlyTheSlowest) {
  std::vector<double> totals(100, 0.010);
  totals[17] = 0.050;
  totals[80] = 0.200;
  FrameStats s = WithTotals(totals);
  EXPECT_DOUBLE_EQ(s.TotalPercentile(0.99), 0.050);
  EXPECT_DOUBLE_EQ(s.TotalPercentile(0.5), 0.010);
}

TEST(FrameStats, SharesAreOfTheSummedFrameTimeAndZeroWithoutFrames) {
  FrameStats empty(4);
  EXPECT_EQ(empty.TotalPercentile(0.5), 0);
  EXPECT_EQ(empty.UpdateShare(), 0);
  EXPECT_EQ(empty.RecentMean(10), 0);

  FrameStats s(4);
  s.Add({0.010, 0.002, 0.007, 0.001});
  s.Add({0.030, 0.006, 0.020, 0.003});
  EXPECT_DOUBLE_EQ(s.UpdateShare(), 0.008 / 0.040);
  // Summed before dividing: 0.007 + 0.020 over 0.040 is 0.675, whereas averaging the two frames'
  // own shares would give about 0.683.
  EXPECT_DOUBLE_EQ(s.DrawShare(), 0.027 / 0.040);
  EXPECT_DOUBLE_EQ(s.SwapShare(), 0.004 / 0.040);
  EXPECT_DOUBLE_EQ(s.RecentMean(1), 0.030);
  // Asking for more frames than were added averages the two there are.
  EXPECT_DOUBLE_EQ(s.RecentMean(50), 0.020);
}

TEST(FrameStats, FramesUnderAFullWindowLayerAreCountedWithTheLongestOfThem) {
  FrameStats s(8);
  EXPECT_EQ(s.LongestOverlaid(), 0);
  for (const auto& [total, overlaid] : {std::pair{0.050, false}, {0.020, true}, {0.030, true}, {0.010, false}})
    s.Add({total, 0, total, 0, overlaid});
  EXPECT_EQ(s.overlaidCount(), 2u);
  EXPECT_DOUBLE_EQ(s.LongestOverlaid(), 0.030) << "the longer plain frame is not one of them";
}

TEST(FrameStats, FramesUnderOrOpeningALayerAreCountedApartFromTheFirstFrame) {
  FrameStats s(8);
  EXPECT_EQ(s.LongestOpened(), 0);
  EXPECT_EQ(s.FirstFrame(), 0);
  struct Frame {
    double total;
    bool overlaid, opened;
  } frames[] = {
      {0.060, true, true},    // the window's first frame: start-up, not an opening
      {0.010, true, false},   // the layer stays
      {0.025, true, true},    // another opens over it
      {0.040, true, false},   // a slower frame under it, not opening one
      {0.020, false, false},  //
      {0.015, true, true},    // a fade opens
  };
  for (const Frame& f : frames) s.Add({f.total, 0, f.total, 0, f.overlaid, f.opened});
  // The frames of 0.025 and 0.015; the first one is flagged as opening too but does not count.
  EXPECT_EQ(s.openedCount(), 2u);
  EXPECT_DOUBLE_EQ(s.LongestOpened(), 0.025);
  EXPECT_DOUBLE_EQ(s.FirstFrame(), 0.060);
  // Five frames are flagged as overlaid, but the first is left out here as well, which also keeps
  // its 0.060 from being the longest.
  EXPECT_EQ(s.overlaidCount(), 4u);
  EXPECT_DOUBLE_EQ(s.LongestOverlaid(), 0.040) << "the slower frame under the layer";
}

TEST(FrameStats, ARunLongerThanTheRingKeepsItsSummariesWholeAndItsPercentilesRecent) {
  FrameStats s(4);
  // The first frame is the longest; a slow one follows early, then the ring turns over twice.
  const std::vector<double> totals{0.300, 0.050, 0.010, 0.034, 0.012, 0.016, 0.014, 0.013, 0.011, 0.015};
  for (double t : totals) s.Add({t, t / 2, t / 2});
  EXPECT_EQ(s.count(), 10u);
  EXPECT_EQ(s.windowCount(), 4u);
  EXPECT_DOUBLE_EQ(s.TotalPercentile(1.0), 0.015) << "of the last four frames";
  // The ring holds 0.014, 0.013, 0.011 and 0.015; sorted, rank 2 is 0.013.
  EXPECT_DOUBLE_EQ(s.TotalPercentile(0.5), 0.013);
  EXPECT_DOUBLE_EQ(s.RecentMean(50), (0.014 + 0.013 + 0.011 + 0.015) / 4);
  EXPECT_DOUBLE_EQ(s.Longest(), 0.300);
  EXPECT_DOUBLE_EQ(s.FirstFrame(), 0.300);
  EXPECT_DOUBLE_EQ(s.LongestAfterFirst(), 0.050);
  EXPECT_EQ(s.slowCount(), 2u) << "50 and 34 ms; the first frame is left out";
  EXPECT_DOUBLE_EQ(s.UpdateShare(), 0.5);
}
