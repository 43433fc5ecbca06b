#pragma once
// The arithmetic of a level run: lay-out, level length, star and obstacle cadence, streaks.
// Pure functions and a small counter record, so the rules are testable without a scene.

namespace gameplay::rules {

// Lay-out cursor before the first platform: platformLength × (n − n / 2), integer division.
inline float StartCursor(float platformLength, int startPlatforms) {
  const int ahead = startPlatforms - startPlatforms / 2;
  return platformLength * static_cast<float>(ahead);
}

// Plates in a level: the base count plus one per ten levels, at most 12.
inline int PlatesForLevel(int level, int basePlates) {
  const int n = level / 10 + basePlates;
  return n < 12 ? n : 12;
}

// Seconds that `plates` platforms need to pass one point at `speed` units per second.
inline float LevelLength(float speed, float platformLength, int plates) {
  return (1.0f / speed) * platformLength * static_cast<float>(plates);
}

// A plate laid while `passed` plates have passed carries a star (at most one per passed plate).
inline bool StarDue(int passed, int starGap, bool tempDisableStar) {
  if (starGap <= 0 || tempDisableStar) return false;
  return passed % starGap == starGap - 1;
}

// The obstacle order: counts passed plates and says when the next platform carries an obstacle.
struct ObstacleCadence {
  int obstacleCounter = -1;
  bool spawnObstacle = false;
  bool firstObstacleReset = false;

  // One passed plate; true when an obstacle was ordered by it.
  bool PlatePassed(int obstacleGap) {
    ++obstacleCounter;
    int gap = firstObstacleReset ? obstacleGap : obstacleGap - 2;
    if (gap < 1) gap = 1;  // a gap of two or less orders the first obstacle at once, never a % 0
    if (obstacleCounter % gap != gap - 1) return false;
    obstacleCounter = -1;
    spawnObstacle = true;
    firstObstacleReset = true;
    return true;
  }
};

// The streak count: three advances switch it on; a break below three changes nothing.
struct Streak {
  int comboCount = 0;
  enum class Change { None, Started, Ended };

  Change Advance() {
    ++comboCount;
    return comboCount == 3 ? Change::Started : Change::None;
  }
  Change Break() {
    if (comboCount < 3) return Change::None;
    comboCount = 0;
    return Change::Ended;
  }
  bool active() const { return comboCount >= 3; }
};

// The share of cleaned vertices a level needs to count as complete (the kit's single-precision
// one third).
inline constexpr float kPassMark = 0.33333334f;

// Stars earned by a level's cleanliness: none below the pass mark, then one, two from two
// thirds, three from nine tenths.
inline int Grade(float cleanliness) {
  if (!(cleanliness >= kPassMark)) return 0;
  if (cleanliness < 2.0f / 3.0f) return 1;
  return cleanliness < 0.9f ? 2 : 3;
}

}  // namespace gameplay::rules
