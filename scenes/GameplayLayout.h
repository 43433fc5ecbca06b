#pragma once
// The gameplay part of the "GamePlay" scene: physics layers and the tunable values chosen for
// this game. Units are local units (the conveyor's frame is the world's); times in seconds.
//
// The conveyor runs towards +X along the pooler's frame. Plates are at most 0.7 wide on platforms
// 1 apart, so a gap of 0.3 separates them. The cleaning head (0.1 wide) and the washing zone
// (0.26 wide) are both narrower than that gap, so the head is over one platform at a time and the
// zone holds one plate at a time. The zone reaches 0.15 past the head's far side: a plate is
// rated only after the head has finished with it.
#include "platform/engine/MathUtil.h"

namespace scenes::gameplay_layout {

// Physics layers. The matrix lets only these pairs meet.
inline constexpr int kWasherLayer = 8;  // the washer and its hitbox: obstacles only
inline constexpr int kObstacleLayer = 9;
inline constexpr int kPlatformLayer = 10;
inline constexpr int kPlateLayer = 11;  // dirty-mesh colliders
inline constexpr int kStarLayer = 12;
inline constexpr int kHeadLayer = 13;  // the cleaning head: platforms, plates, stars
inline constexpr int kZoneLayer = 14;  // the washing zone: plates, stars

// Spawner.
inline constexpr float kPlatformSpeed = 1.0f;  // level 1: 7 plates in 7 s
inline constexpr float kComboSpeed = 1.25f;    // a streak speeds the belt up by a quarter
// Plates in a level: twelve, the most a level holds, in every level. A wall is laid at the rear of
// the line, out of sight, so on a wide window (a long line) it takes longer to reach the washer;
// twelve plates let two walls reach it in a level even in landscape, so a player who never lifts
// falls there too. The level lasts 13 s on the slowest belt and 7.5 s on the fastest.
inline constexpr int kBasePlates = 12;
// The levels by band: the belt's speed, how often walls, empty slots and stars come, and which
// walls. Level 1 only teaches holding (no walls, no empty slots; stars, as in every level);
// level 2 brings the first wall slowly; from there the belt speeds up and the walls get harder
// to read: tall walls need a longer lift, sliding walls give less warning, pairs need a quick
// lower-and-lift between them. A streak runs the belt kComboSpeed / kPlatformSpeed times faster.
struct LevelStep {
  int fromLevel;
  float speed;
  int obstacleGap, emptyGap, starGap;
  int plain, tall, sliding, pair;  // weights of the wall kinds
};
// clang-format off
inline constexpr LevelStep kLevelBands[] = {
    // from  speed  gaps: wall empty star   walls: plain tall sliding pair
    {1,  0.9f,  0, 0, 2,  1, 0, 0, 0},
    {2,  1.0f,  3, 0, 2,  1, 0, 0, 0},
    {3,  0.95f, 4, 0, 2,  1, 0, 0, 0},
    {4,  0.95f, 5, 5, 2,  1, 0, 0, 0},
    {8,  1.0f,  4, 4, 2,  1, 0, 0, 0},
    {11, 1.1f,  3, 4, 2,  3, 1, 0, 0},
    {16, 1.2f,  3, 4, 2,  2, 1, 1, 0},
    {21, 1.35f, 3, 4, 2,  3, 1, 1, 1},
    {31, 1.5f,  3, 4, 2,  2, 1, 1, 1},
    {41, 1.6f,  3, 4, 2,  1, 1, 2, 2},
};
// clang-format on
// Before any band applies (a spawner built without them): the first wall band's values.
inline constexpr int kObstacleGap = 4;
inline constexpr int kEmptyGap = 4;

// Washer (raised rest position; lowered it stands moveDistance lower).
inline constexpr engine::Vector3 kWasherRest{0, 3.9f, 0};
inline constexpr float kWasherTop = 0.65f;  // the casing's top above the washer's position
inline constexpr float kMoveSpeed = 1.4f;
inline constexpr float kMoveDistance = 2.05f;
inline constexpr float kCollisionSpeed = 0.5f;  // the wobble lasts 1 s
inline constexpr engine::Vector3 kHeadOffset{0, -0.5f, 0};
inline constexpr engine::Vector3 kHeadSize{0.1f, 1.0f, 0.8f};
inline constexpr engine::Vector3 kHitboxOffset{0, 0.5f, 0};
inline constexpr engine::Vector3 kHitboxSize{0.3f, 1.0f, 0.6f};

// Washing zone.
inline constexpr engine::Vector3 kZoneCenter{0.07f, 1.2f, 0};
inline constexpr engine::Vector3 kZoneSize{0.26f, 1.0f, 1.2f};

// Platform: the belt slab, and the box the head finds the platform by (over the plate only).
inline constexpr engine::Vector3 kSlabCenter{0, 0.75f, 0};
inline constexpr engine::Vector3 kSlabSize{0.98f, 0.2f, 1.0f};
inline constexpr engine::Vector3 kPlatformBoxCenter{0, 0.95f, 0};
inline constexpr engine::Vector3 kPlatformBoxSize{0.7f, 0.3f, 0.9f};

// Obstacle: a wall from the belt (0.85) to 2.75, standing at the platform's wallOffset.
inline constexpr float kObstacleBottom = 0.85f, kObstacleTop = 2.75f;
inline constexpr engine::Vector3 kObstacleSize{0.3f, kObstacleTop - kObstacleBottom, 0.9f};
// A tall wall reaches to about 3.6, still under the raised washer's hitbox (3.9).
inline constexpr float kTallWallScale = 1.45f;
// A sliding wall waits behind the belt and crosses it in 0.2 s once it is 0.75 units before the
// washer: half a second's warning on a slow belt, enough for a quick player; on the fast belts
// of the later levels a slow one is caught by it.
inline constexpr float kSlideFrom = 1.3f;
inline constexpr float kSlideAhead = 0.75f;
inline constexpr float kSlideSeconds = 0.2f;

// Main camera: looks down on the belt so the plates' faces show their dirt. It is fitted to the
// screen: at least this much belt either side of the washer, and the belt with the raised washer
// inside the band of the screen's height (-1 bottom, 1 top) that the HUD's top rows leave free.
inline constexpr float kCameraPitch = 30;  // degrees down
inline constexpr float kCameraFieldOfView = 40;
inline constexpr float kBeltHalfSpan = 2.2f;
inline constexpr float kViewBandBottom = -0.8f;
inline constexpr float kViewBandTop = 0.6f;

// Pools (copies made at start; each grows by 5 if it ever runs out). A longer line gets more
// plates and walls (BuildConveyor), so that play never has to grow a pool.
inline constexpr int kPlatformCopies = 10;
inline constexpr int kPlateCopies = 10;
inline constexpr int kObstacleCopies = 7;
inline constexpr int kStarCopies = 3;

}  // namespace scenes::gameplay_layout
