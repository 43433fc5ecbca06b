/*
 * Runs the level as a loop of counted plates and pending orders. PlatePassed turns passed plates
 * into orders for walls and empty slots, and NewPlatform spends those orders at the rear of the
 * belt. Update advances the clock between StartGame and GameComplete, and NextLevel puts the
 * counters back for another run. The band for the current level must be applied before the level
 * length is computed, because that length depends on the belt speed.
 */
#include "gameplay/Spawner.h"

#include "gameplay/GameplayHost.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/PlayerController.h"
#include "gameplay/SceneInstance.h"
#include "gameplay/UIManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace gameplay {

using PelkoInteractive::Tessaly::GameplayHost;

Spawner* Spawner::Instance() { return SceneInstance<Spawner>::Get(); }

int Spawner::CurrentLevel() { return GameplayHost::Current().CurrentLevel(); }

void Spawner::Awake() { SceneInstance<Spawner>::Set(this); }

// While enabled, every completed rewarded video revives the washer and the level goes on.
void Spawner::OnEnable() { GameplayHost::Current().RewardedVideoCompleted().Add(this, &Spawner::ReviveWasher); }

// Mirrors OnEnable with the same object and method, so a disabled spawner no longer reacts to a
// finished video.
void Spawner::OnDisable() { GameplayHost::Current().RewardedVideoCompleted().Remove(this, &Spawner::ReviveWasher); }

void Spawner::ReviveWasher() {
  if (PlayerController* washer = PlayerController::Instance()) washer->RevivePlayer();
}

void Spawner::ApplyBand() {
  const LevelBand* band = nullptr;
  // Picks the band with the highest fromLevel that is not above the current level; on a tie the
  // later entry wins. With bands from 1, 5 and 10, level 7 gets the one from 5. The list need not
  // be sorted.
  for (const LevelBand& b : bands)
    if (b.fromLevel <= CurrentLevel() && (!band || b.fromLevel >= band->fromLevel)) band = &b;
  if (!band) return;
  // startSpeed keeps the base speed, which ComboCount restores when a streak ends.
  startSpeed = platformSpeed = band->speed;
  comboSpeed = band->comboSpeed;
  obstacleGap = band->obstacleGap;
  emptyGap = band->emptyGap;
  starGap = band->starGap;
  wallMix = *band;
}

// Weighted draw in which negative weights count as zero. With weights 2, 1, 1, 1 the total is 5; a
// pick of 3 falls to 1, then 0, then -1 at index 2, a sliding wall. A pick of 4 is still 0 after
// three steps, so the loop ends at 3, a pair.
Wall::Kind Spawner::DrawWall() {
  const int weights[] = {wallMix.plain, wallMix.tall, wallMix.sliding, wallMix.pair};
  int total = 0;
  for (int w : weights) total += w > 0 ? w : 0;
  if (total <= 0) return Wall::Kind::Plain;
  int pick = engine::Random::Range(0, total);
  int i = 0;
  for (; i < 3; ++i) {
    pick -= weights[i] > 0 ? weights[i] : 0;
    if (pick < 0) break;
  }
  if (i == 3) {  // a pair: this wall, one platform, then a plain one
    // NewPlatform counts this down before it lays a platform: the next one brings it to 1, the one
    // after to 0, and that one is due the second wall.
    pairCountdown = 2;
    return Wall::Kind::Plain;
  }
  // The cast relies on Wall::Kind listing Plain, Tall and Sliding in the same order as the
  // weights.
  return static_cast<Wall::Kind>(i);
}

void Spawner::Start() {
  ApplyBand();
  // Needed when no band applies: ApplyBand then returns early and startSpeed would stay 0, the
  // speed a broken streak falls back to.
  startSpeed = platformSpeed;
  // Keeps the configured plate count before CalculateGameTime overwrites estimateTotalPlates;
  // NextLevel starts again from this value.
  totalPlates = estimateTotalPlates;
  currentPosVal = rules::StartCursor(platformLength, startPlatforms);
  ObjectPooler* pooler = ObjectPooler::Instance();
  if (!pooler) throw engine::SetupError("Spawner: the scene has no ObjectPooler");
  // The row grows towards negative X, one platformLength per step, and these first platforms are
  // laid without walls. The last one becomes the tail that NewPlatform builds on.
  for (int i = 0; i < startPlatforms; ++i) {
    engine::Transform* t = pooler->ReturnObject("Platform", engine::Vector3{0}, engine::kIdentityRotation, false);
    latestSpawnPlat = t;
    currentPosVal -= platformLength;
    auto* platform = t->gameObject().GetComponent<PlatformData>();
    if (!platform) throw engine::SetupError("Spawner: the \"Platform\" pool's template has no PlatformData");
    platform->InItPlatform(axis, currentPosVal, false);
  }
  CalculateGameTime();
}

void Spawner::CalculateGameTime() {
  // The result replaces its own input, so calling this twice without restoring estimateTotalPlates
  // feeds one level's count into the next calculation.
  estimateTotalPlates = rules::PlatesForLevel(CurrentLevel(), estimateTotalPlates);
  maxGameTime = rules::LevelLength(platformSpeed, platformLength, estimateTotalPlates);
}

void Spawner::Update() {
  if (!gameStarted) return;
  gameTime += engine::Time::deltaTime();
  if (UIManager* hud = UIManager::Instance()) hud->UpdateLevelProgress(gameTime / maxGameTime);
  if (gameTime < maxGameTime) return;
  // The level ends once the zone is empty. Plates laid back to back leave the zone empty for a
  // moment shorter than a frame on a fast belt or a slow machine: then the plate that was in the
  // zone when the clock ran out leaving it ends the level too.
  if (clockOutPassed_ < 0) clockOutPassed_ = platePassedCounter;
  PlayerController* washer = PlayerController::Instance();
  const bool plateInZone = washer && washer->plateInRange;
  if (!plateInZone || platePassedCounter > clockOutPassed_) GameComplete(true);
}

void Spawner::NewPlatform() {
  ObjectPooler* pooler = ObjectPooler::Instance();
  if (!pooler) throw engine::SetupError("Spawner: the scene has no ObjectPooler");
  engine::Transform* t = pooler->ReturnObject("Platform", engine::Vector3{0}, engine::kIdentityRotation, false);
  auto* platform = t->gameObject().GetComponent<PlatformData>();
  // Measured from where the last platform is now, so the new one joins it without a gap however
  // far the belt has moved. The cursor serves when there is no last platform.
  const float x = latestSpawnPlat ? latestSpawnPlat->localPosition().x : currentPosVal;
  // The short circuit keeps the countdown resting at 0, so a pair wall comes up just on the step
  // from 1 to 0.
  const bool pairWall = pairCountdown > 0 && --pairCountdown == 0;
  // Never three platforms without a plate in a row: the orders count plates passing the washer,
  // which trails the end of the belt, so a wall, an empty slot and a wall could otherwise follow
  // one another. An order that would make the third waits one platform.
  const bool breather = nonPlateRun_ >= 2;
  // A wall goes before an empty slot. When both are ordered, spawnEmpty stays set and is met by a
  // later platform.
  const bool wall = (cadence_.spawnObstacle || pairWall) && !breather;
  const bool empty = spawnEmpty && !cadence_.spawnObstacle && !pairWall && !breather;
  try {
    if (!platform) throw engine::SetupError("Spawner: the \"Platform\" pool's template has no PlatformData");
    if (empty)
      platform->InItEmptyPlatform(axis, x - platformLength);
    else
      platform->InItPlatform(axis, x - platformLength, wall);
  } catch (...) {
    // Nothing is laid when a take fails: the half-set platform goes back to the pool, and an
    // obstacle order stands for the next platform.
    t->gameObject().SetActive(false);
    throw;
  }
  // The tail moves only after the platform is laid, so after a failure the next attempt still
  // joins the last good platform.
  latestSpawnPlat = t;
  // Wall, empty slot, plate gives 1, 2, 0; at 2 the next platform is forced to be a plain one with
  // a plate.
  nonPlateRun_ = wall || empty ? nonPlateRun_ + 1 : 0;
  if (wall && t->childCount() > 0)
    if (auto* w = t->GetChild(0)->gameObject().GetComponent<Wall>())
      w->Configure(pairWall ? Wall::Kind::Plain : DrawWall());
  // At most one order is spent per platform. An obstacle order that falls on the second wall of a
  // pair is met by that wall.
  if (wall && cadence_.spawnObstacle)
    cadence_.spawnObstacle = false;
  else if (empty)
    spawnEmpty = false;
}

engine::Transform* Spawner::SpawnPlate() {
  ObjectPooler* pooler = ObjectPooler::Instance();
  if (!pooler) throw engine::SetupError("Spawner: the scene has no ObjectPooler");
  const int kind = engine::Random::Range(1, 6);  // list positions 1 to 5
  engine::Transform* plate = pooler->ReturnObject(kind, engine::Vector3{0}, engine::kIdentityRotation, false);
  // tempDisableStar is set once a star has been taken and cleared in PlatePassed. Several plates
  // can be laid while the passed count stands still, and the flag tells StarDue that this count
  // has already had its star. If the take fails the flag stays false.
  if (rules::StarDue(platePassedCounter, starGap, tempDisableStar)) {
    // A star pool that fails is logged; the plate is laid without a star.
    engine::World::Guard(
        [&] {
          engine::Transform* star = pooler->ReturnObject("Star", engine::Vector3{0}, engine::kIdentityRotation, false);
          tempDisableStar = true;
          star->SetParent(plate, true);
          star->SetLocalPosition({0, 0.23f, 0});
          star->SetLocalRotation(engine::Euler(20, 0, 0));
        },
        "Spawner::SpawnPlate (star)");
  }
  return plate;
}

void Spawner::PlatePassed() {
  tempDisableStar = false;
  ++platePassedCounter;
  if (obstacleGap > 0) cadence_.PlatePassed(obstacleGap);
  // With emptyGap 3 the third passed plate orders a slot and the count restarts. The order is a
  // flag, so a second one arriving before the first is laid adds nothing.
  if (emptyGap > 0 && ++emptyCounter >= emptyGap) {
    emptyCounter = 0;
    spawnEmpty = true;
  }
}

void Spawner::ComboCount(bool reset) {
  // The effects below run on a change of state, not on each plate: a streak that merely continues
  // touches neither speed nor HUD.
  const rules::Streak::Change change = reset ? streak_.Break() : streak_.Advance();
  if (change == rules::Streak::Change::Started) {
    if (speedLines) speedLines->Play();
    if (UIManager* hud = UIManager::Instance()) hud->Combo();
    platformSpeed = comboSpeed;
    if (engine::Trace::IsOpen()) engine::Trace::Emit("streak", {{"on", true}});
  } else if (change == rules::Streak::Change::Ended) {
    if (speedLines) speedLines->Stop();
    if (UIManager* hud = UIManager::Instance()) hud->ComboEnded();
    platformSpeed = startSpeed;
    if (engine::Trace::IsOpen()) engine::Trace::Emit("streak", {{"on", false}});
  }
}

float Spawner::CalculateCleanPercentage() const {
  if (totalVertexCount <= 0) return 1.0f;
  // The casts come before the division; in whole numbers 120 of 160 would give 0 instead of 0.75.
  return static_cast<float>(coloredVertexCount) / static_cast<float>(totalVertexCount);
}

void Spawner::StartGame() {
  // A plate already in the zone at the first touch is flagged on the washer before the level
  // starts running.
  if (PlayerController* washer = PlayerController::Instance())
    if (washer->plateInRange) washer->skipStartPlate = true;
  if (UIManager* hud = UIManager::Instance()) hud->StartGame();
  gameStarted = true;
  if (engine::Trace::IsOpen()) engine::Trace::Emit("level_start", {{"level", CurrentLevel()}});
}

void Spawner::GameComplete(bool gameWin) {
  // Both flags change before the washer and the HUD are called, so CanStart is already false for
  // whatever those calls set off.
  gameStarted = false;
  levelEnded = true;
  if (PlayerController* washer = PlayerController::Instance()) washer->OnUp();
  // A loss reports zero cleanliness and zero stars, whatever was collected. A level that runs to
  // its end still needs a third: 0.30 is traced as not won, 0.34 as won.
  const float perc = gameWin ? CalculateCleanPercentage() : 0.0f;
  const int collected = gameWin ? starsCollected : 0;
  if (engine::Trace::IsOpen())
    engine::Trace::Emit("level_end", {{"level", CurrentLevel()},
                                      {"cleanliness", perc},
                                      {"stars_collected", collected},
                                      {"stars_total", totalStars},
                                      {"won", gameWin && perc >= 1.0f / 3.0f}});
  if (UIManager* hud = UIManager::Instance()) hud->ShowGameCompleteMenu(perc, collected, totalStars);
}

void Spawner::ShowRewardedVideo() {
  GameplayHost& host = GameplayHost::Current();
  if (host.RewardedVideoReady()) host.ShowRewardedVideo();
}

void Spawner::NextLevel() {
  engine::Time::SetTimeScale(GameplayHost::Current().DefaultTimeScale());
  // Breaking the streak first restores the base speed and takes down a streak message before the
  // counters are cleared.
  ComboCount(true);
  if (PlayerController* washer = PlayerController::Instance()) {
    washer->hitCounter = 0;
    washer->RevivePlayer();
  }
  starsCollected = totalStars = coloredVertexCount = totalVertexCount = platePassedCounter = 0;
  streak_.comboCount = 0;
  gameTime = maxGameTime = 0;
  clockOutPassed_ = -1;
  // Set after RevivePlayer, so whatever the revive did to these flags, the new run waits for its
  // first touch.
  gameStarted = false;
  levelEnded = false;
  // The configured count goes back first, then the band sets the speed, and CalculateGameTime
  // reads both.
  estimateTotalPlates = totalPlates;
  ApplyBand();
  CalculateGameTime();
  if (UIManager* hud = UIManager::Instance()) hud->ResetUI();
  GameplayHost::Current().LevelReset();
}

}  // namespace gameplay
