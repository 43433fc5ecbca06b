/*
 * Checks the level rules as plain calculations, with no world or scene. The free functions are
 * called with values on both sides of each step, while a fresh ObstacleCadence or Streak is driven
 * call by call, because their answers depend on the calls before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gameplay/LevelRules.h"

using namespace gameplay::rules;

TEST(LevelRules, LaysTheFirstPlatformsAroundTheOrigin) {
  struct Case {
    int startPlatforms;
    std::vector<float> positions;
  };
  for (const Case& c : {Case{6, {2, 1, 0, -1, -2, -3}}, Case{5, {2, 1, 0, -1, -2}}}) {
    float cursor = StartCursor(1.0f, c.startPlatforms);
    std::vector<float> laid;
    // The cursor moves before its value is stored, so StartCursor has to return one length beyond
    // the first platform: 3 for a first position of 2, with five platforms as well as six.
    for (int i = 0; i < c.startPlatforms; ++i) laid.push_back(cursor -= 1.0f);
    EXPECT_EQ(laid, c.positions) << c.startPlatforms << " platforms";
  }
}

TEST(LevelRules, LevelLengthFollowsThePlateCountOfTheLevel) {
  struct Case {
    int level;
    int plates;
    float seconds;  // at speed 2, length 1
  };
  // The expected plates fit 5 + level / 10 in whole numbers: level 69 gives 5 + 6 = 11, and 11
  // plates of length 1 at speed 2 last 5.5 s.
  for (const Case& c : {Case{1, 5, 2.5f}, Case{9, 5, 2.5f}, Case{10, 6, 3.0f}, Case{19, 6, 3.0f}, Case{69, 11, 5.5f},
                        Case{70, 12, 6.0f}, Case{75, 12, 6.0f}}) {
    EXPECT_EQ(PlatesForLevel(c.level, 5), c.plates) << "level " << c.level;
    EXPECT_FLOAT_EQ(LevelLength(2.0f, 1.0f, PlatesForLevel(c.level, 5)), c.seconds) << "level " << c.level;
  }
}

TEST(LevelRules, OrdersTheFirstObstacleAfterThreePassedPlatesThenEveryFive) {
  ObstacleCadence cadence;
  std::vector<int> orderedAt;
  for (int passed = 1; passed <= 18; ++passed)
    if (cadence.PlatePassed(5)) orderedAt.push_back(passed);
  EXPECT_EQ(orderedAt, (std::vector<int>{3, 8, 13, 18}));
}

TEST(LevelRules, ASmallObstacleGapNeverDividesByZero) {
  ObstacleCadence cadence;
  EXPECT_TRUE(cadence.PlatePassed(2)) << "a first gap of 0 orders at once";
  // After the immediate first order the full gap of 2 applies, so one pass is refused and the next
  // one orders.
  EXPECT_FALSE(cadence.PlatePassed(2));
  EXPECT_TRUE(cadence.PlatePassed(2));
}

TEST(LevelRules, StarsRideOnThePlatesLaidAfterSixThirteenAndTwentyPassed) {
  std::vector<int> due;
  // With a gap of 7 a star is due when passed + 1 is a multiple of 7, so 0 passed gives none.
  for (int passed = 0; passed <= 21; ++passed)
    if (StarDue(passed, 7, false)) due.push_back(passed);
  EXPECT_EQ(due, (std::vector<int>{6, 13, 20}));
  EXPECT_FALSE(StarDue(6, 7, true)) << "one star per passed plate";
}

TEST(LevelRules, AStreakNeedsThreeAdvancesAndAMissBelowThreeKeepsTheCount) {
  Streak s;
  EXPECT_EQ(s.Advance(), Streak::Change::None);
  EXPECT_EQ(s.Advance(), Streak::Change::None);
  EXPECT_EQ(s.Break(), Streak::Change::None) << "a miss below three changes nothing";
  EXPECT_EQ(s.comboCount, 2);
  EXPECT_EQ(s.Advance(), Streak::Change::Started) << "the fourth plate starts the streak";
  EXPECT_EQ(s.Advance(), Streak::Change::None) << "counts above three change nothing more";
  EXPECT_EQ(s.Break(), Streak::Change::Ended);
  EXPECT_EQ(s.comboCount, 0);
}

TEST(LevelRules, GradesCleanlinessFromNoStarsBelowThePassMarkToThreeFromNineTenths) {
  struct Case {
    float cleanliness;
    int stars;
  };
  // nextafter yields the largest float below kPassMark, which pins the boundary without a
  // tolerance.
  for (const Case c : {Case{0, 0}, Case{std::nextafter(kPassMark, 0.0f), 0}, Case{kPassMark, 1}, Case{0.66f, 1},
                       Case{2.0f / 3.0f, 2}, Case{0.899f, 2}, Case{0.9f, 3}, Case{1, 3}}) {
    SCOPED_TRACE(c.cleanliness);
    EXPECT_EQ(Grade(c.cleanliness), c.stars);
  }
}
