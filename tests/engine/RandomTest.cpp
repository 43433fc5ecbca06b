// Seeded random numbers: integer ranges exclude the top, float ranges include it.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "platform/engine/Random.h"

using namespace engine;

namespace {
// Half-open, so max - min is also the number of distinct values a case expects: {-2, 2} stands for
// -2, -1, 0 and 1.
struct IntRange {
  int min, max;  // [min, max)
};
}  // namespace

TEST(Random, IntegerRangesReachEveryValueBelowTheTopAndNeverTheTop) {
  Random::InitState(7);
  // The ranges span at most four values, so 2000 draws leave practically no chance of missing one,
  // and the fixed seed makes the outcome repeatable. The last pair ends at INT_MAX, where
  // computing "top + 1" would overflow.
  for (const IntRange r : {IntRange{0, 3}, IntRange{-2, 2}, IntRange{10, 11}, IntRange{INT_MAX - 2, INT_MAX}}) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::Range(r.min, r.max);
      ASSERT_GE(v, r.min);
      ASSERT_LT(v, r.max);
      seen.insert(v);
    }
    EXPECT_EQ(static_cast<long>(seen.size()), static_cast<long>(r.max) - r.min) << r.min << ".." << r.max;
  }
  // The width of this range is 4294967295, which does not fit an int, so subtracting the ends as
  // ints would overflow.
  for (int i = 0; i < 1000; ++i) {
    const int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(Random, AnEmptyOrReversedIntegerRangeGivesItsBottom) {
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 3), 5);
}

TEST(Random, FloatRangesStayInsideBothEndsAndCollapseOnAPoint) {
  Random::InitState(11);
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Range(-0.5f, 0.5f);
    ASSERT_GE(v, -0.5f);
    ASSERT_LE(v, 0.5f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    const float u = Random::value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  // The limit cuts off the lowest hundredth of the range, where about 200 of the 20000 draws
  // should land.
  EXPECT_LT(lo, -0.49f) << "the whole range is used";
  EXPECT_GT(hi, 0.49f);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f) << "the top is included: a one-point range gives that point";
}

TEST(Random, TheSameSeedReplaysTheSameSequence) {
  std::vector<float> first, second;
  Random::InitState(1234);
  // Each entry adds a float draw and an integer draw, so the comparison covers both overloads
  // sharing one stream.
  for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0.0f, 10.0f) + Random::Range(0, 1000));
  Random::InitState(1234);
  for (int i = 0; i < 50; ++i) second.push_back(Random::Range(0.0f, 10.0f) + Random::Range(0, 1000));
  EXPECT_EQ(first, second);
  Random::InitState(1235);
  const int other = Random::Range(0, 1 << 30);
  Random::InitState(1234);
  EXPECT_NE(other, Random::Range(0, 1 << 30));
}

// The top of a float range is reached when the stream gives exactly 1: the 18743124th draw after
// seed 1 does. The span of this pair rounds up, so an unclamped sum would land above the top.
TEST(Random, AFloatRangeNeverPassesItsTopWhenTheDrawIsExactlyOne) {
  const float lo = -948.147522f, hi = 863.081665f;
  ASSERT_GT(lo + (hi - lo) * 1.0f, hi) << "the pair must be one whose span rounds up";
  Random::InitState(1);
  // Discards 18743123 draws, which makes the Range call below use the 18743124th. The second pass
  // repeats this with value() to prove that this very draw is 1.
  for (long i = 0; i < 18743123; ++i) Random::value();
  const float v = Random::Range(lo, hi);
  Random::InitState(1);
  for (long i = 0; i < 18743123; ++i) Random::value();
  ASSERT_EQ(Random::value(), 1.0f) << "this draw must be the stream's exact top";
  EXPECT_EQ(v, hi);
}
