#pragma once
// Spawner runs one level: lays out the conveyor from the pools, chooses plates, obstacles and
// stars, owns the level clock, the counters and the conveyor speed, and ends the level through
// the HUD.
#include <vector>

#include "gameplay/LevelRules.h"
#include "gameplay/PlatformData.h"
#include "gameplay/Wall.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class ParticleSystem;
}

namespace gameplay {

class Spawner : public engine::Component {
  // The obstacle order and the streak count follow the tested rules; the fields below name them.
  rules::ObstacleCadence cadence_;
  rules::Streak streak_;
  int clockOutPassed_ = -1;  // platePassedCounter when the clock ran out (-1: still running)

 public:
  // --- Settings ---
  float platformSpeed = 1.0f;  // scene value: conveyor speed (units/s along local X)
  float comboSpeed = 1.1f;     // absolute speed while a streak is active
  float platformLength = 1.0f;
  SnapAxis axis = SnapAxis::X;
  int startPlatforms = 6;
  int obstacleGap = 5;
  int starGap = 7;
  // Passed plates between empty slots on the belt (0: none). An empty slot is where lowering the
  // washer wastes soap; a wall ordered at the same time is laid first.
  int emptyGap = 0;
  engine::Ref<engine::ParticleSystem> speedLines;
  // What each level band plays like (scene content): from fromLevel on, until the next band, a
  // level starts at speed, a streak runs at comboSpeed, and the gaps and the mix of walls are
  // these. Empty: the settings above as set, for every level.
  struct LevelBand {
    int fromLevel = 1;
    float speed = 1, comboSpeed = 1.1f;
    int obstacleGap = 5;  // 0: no walls
    int emptyGap = 0;
    int starGap = 7;  // 0: no stars
    // Weights of the wall drawn for each ordered wall: plain, tall, sliding, or a pair (a plain
    // wall, one plate, a second plain wall).
    int plain = 1, tall = 0, sliding = 0, pair = 0;
  };
  std::vector<LevelBand> bands;

  // --- Run state ---
  float currentPosVal = 0;
  engine::Ref<engine::Transform> latestSpawnPlat;
  float gameTime = 0;
  float maxGameTime = 0;
  float startSpeed = 0;
  bool tempDisableStar = false;
  int emptyCounter = 0;     // passed plates since the last empty slot was ordered
  bool spawnEmpty = false;  // the next new platform without an obstacle is an empty slot
  int nonPlateRun_ = 0;     // platforms laid without a plate since the last one with a plate
  int pairCountdown = 0;    // platforms still to lay before the second wall of a pair (0: none)
  LevelBand wallMix;        // the band in force (its wall weights are read as walls are laid)
  int starsCollected = 0;
  int totalStars = 0;
  int coloredVertexCount = 0;
  int totalVertexCount = 0;
  int estimateTotalPlates = 5;
  int totalPlates = 0;
  bool gameStarted = false;
  int platePassedCounter = 0;
  // The level has ended and waits for NextLevel or a revive: a press does not start it again
  // (that would end it a second time and hand the kit a second result).
  bool levelEnded = false;

  // The next platform laid carries an obstacle.
  bool spawnObstacle() const { return cadence_.spawnObstacle; }
  void OrderObstacle() { cadence_.spawnObstacle = true; }
  // Plates cleaned in a row (a streak from three).
  int comboCount() const { return streak_.comboCount; }

  Spawner() = default;
  Spawner(const Spawner&) = delete;

  // The scene's spawner (null when it has none).
  static Spawner* Instance();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  // The player's first touch of a level.
  void StartGame();
  // The level waits for its first touch.
  bool CanStart() const { return !gameStarted && !levelEnded; }
  // A revive: the ended level runs on.
  void Resume() {
    gameStarted = true;
    levelEnded = false;
  }
  // Ends the level; won: the cleanliness of the counted plates goes to the HUD.
  void GameComplete(bool gameWin);
  // One platform at the rear of the line (a platform left the view).
  void NewPlatform();
  // A plate of a random kind from the pool, carrying a star on its turn.
  engine::Transform* SpawnPlate();
  // A plate left the washing zone while the level runs.
  void PlatePassed();
  // Advances (reset false) or breaks (reset true) the streak.
  void ComboCount(bool reset);
  // coloredVertexCount / totalVertexCount; 1 when no vertex was counted (nothing was left dirty).
  float CalculateCleanPercentage() const;
  // Plays a rewarded video when one is ready (the watch-video button).
  void ShowRewardedVideo();
  // Subscribed to the mediation controller's OnRewardedVideoCompleted while enabled.
  void ReviveWasher();
  // Resets the run for the next level or a retry.
  void NextLevel();
  // Recomputes estimateTotalPlates and maxGameTime for the level in the progress record.
  void CalculateGameTime();
  // Sets the level's speeds, gaps and wall mix from bands (nothing without bands).
  void ApplyBand();
  // The kind of the next ordered wall, drawn from the band's weights (a pair also orders its
  // second wall).
  Wall::Kind DrawWall();

  // The level number in the progress record (1 when no record is installed).
  static int CurrentLevel();
};

}  // namespace gameplay
