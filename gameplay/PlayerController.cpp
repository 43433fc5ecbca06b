/*
 * Moves the washer down while a press is held and back up otherwise, and turns obstacle contacts
 * into a wobble or a fall. OnDown and OnUp only record the press and restart the progress value t;
 * Update does the moving each frame. CollisionBehavior takes control away through disableControls,
 * which the end of the wobble, ResumeControl or RevivePlayer gives back. Awake must run first,
 * since the other methods rely on the start pose and references it stores.
 */
#include "gameplay/PlayerController.h"

#include <algorithm>

#include "gameplay/DishPainter.h"
#include "gameplay/GameplayHost.h"
#include "gameplay/ObstacleCollision.h"
#include "gameplay/SceneInstance.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Audio.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace gameplay {

using PelkoInteractive::Tessaly::GameplayHost;

PlayerController* PlayerController::Instance() { return SceneInstance<PlayerController>::Get(); }

void PlayerController::Awake() {
  SceneInstance<PlayerController>::Set(this);
  rb = GetComponent<engine::Rigidbody>();
  self = &transform();
  startRot = self->localRotation();
  startPos = self->localPosition();
  bubbles = GetComponentInChildren<engine::ParticleSystem>();
  dishPainter = GetComponentInChildren<DishPainter>();
  hitbox = GetComponentInChildren<ObstacleCollision>();
}

void PlayerController::Start() {
  using engine::Ease;
  using engine::Tweens::Rotate;
  // The steps take 0.25, 0.5 and 0.25 of collisionSpeed, so two loops last 2 × collisionSpeed
  // seconds. Built once and left paused; CollisionBehavior restarts it on a first hit.
  seq = engine::Tweens::Sequence()
            .Append(Rotate(*self, {0, 0, 2}, collisionSpeed * 0.25f).SetEase(Ease::Linear))
            .Append(Rotate(*self, {0, 0, -2}, collisionSpeed * 0.5f).SetEase(Ease::Linear))
            .Append(Rotate(*self, {0, 0, 0}, collisionSpeed * 0.25f).SetEase(Ease::Linear))
            .SetLoops(2)
            .SetAutoKill(false)
            .SetUpdate(true)
            .OnComplete([this] {
              // With t back at 0, a press still held lowers the washer again; otherwise it
              // finishes rising.
              t = 0;
              disableControls = false;
            })
            .Pause();
}

void PlayerController::Update() {
  Spawner* spawner = Spawner::Instance();
  const float dt = engine::Time::deltaTime();
  if (spawner && spawner->gameStarted && !disableControls) {
    if (tapped) {
      if (GameplayHost::Current().VibrationOn()) {
        vibrateTimer += dt;
        if (vibrateTimer >= vibrateGap) {
          vibrateTimer = 0;
          engine::Handheld::Vibrate();
        }
      }
      if (t < 1) {
        // The blend starts from the current height, not from the top, so the steps are uneven.
        // With dt 0.1, moveSpeed 1 and moveDistance 4, the first frame drops 0.4 (10% of 4) and
        // the second 0.72 (20% of the remaining 3.6). Once t reaches 1 the washer sits exactly on
        // the target.
        t += dt * moveSpeed;
        const engine::Vector3 p = self->localPosition();
        const engine::Vector3 target{p.x, startPos.y - moveDistance, p.z};
        self->SetLocalPosition(glm::mix(p, target, std::clamp(t, 0.0f, 1.0f)));
      }
    } else {
      MoveUp(false);
    }
    // showWasteWarning acts as a latch: the warning does not repeat on later frames while it stays
    // set.
    if (!showWasteWarning && !plateInRange && inPlatform) {
      showWasteWarning = true;
      if (UIManager* hud = UIManager::Instance()) hud->WasteWarning();
      spawner->ComboCount(true);
    }
  } else if (!playerFalling) {
    MoveUp(disableControls);
  }
}

void PlayerController::MoveUp(bool fast) {
  if (t >= 1) return;
  // The fast rate replaces moveSpeed, so t runs from 0 to 1 in 0.1 seconds of game time.
  t += engine::Time::deltaTime() * (fast ? 10.0f : moveSpeed);
  const engine::Vector3 p = self->localPosition();
  self->SetLocalPosition(glm::mix(p, engine::Vector3{p.x, startPos.y, p.z}, std::clamp(t, 0.0f, 1.0f)));
}

void PlayerController::OnDown() {
  Spawner* spawner = Spawner::Instance();
  if (spawner && spawner->CanStart()) spawner->StartGame();
  self->SetLocalRotation(startRot);
  tapped = true;
  t = 0;
}

void PlayerController::OnUp() {
  tapped = false;
  if (DishPainter* painter = dishPainter.get()) painter->UnAssignFilters();
  t = 0;
}

namespace {
// Restarts every particle effect on go and its children (live particles finish their lives).
void Burst(engine::GameObject* go) {
  if (!go) return;
  auto replay = [](engine::GameObject& g) {
    if (auto* fx = g.GetComponent<engine::ParticleSystem>()) {
      fx->Stop();
      fx->Play();
    }
  };
  replay(*go);
  // Goes one level deep: effects on grandchildren are not replayed.
  for (int i = 0; i < go->transform().childCount(); ++i) replay(go->transform().GetChild(i)->gameObject());
}
}  // namespace

void PlayerController::CollisionBehavior() {
  Spawner* spawner = Spawner::Instance();
  // Contacts outside a running level (a washer still rising after the level's end) are no
  // hits: they would end a finished level a second time.
  if (!spawner || !spawner->gameStarted) return;
  spawner->ComboCount(true);
  ++hitCounter;
  // A second contact during the wobble already leads to the fall. RevivePlayer keeps the count, so
  // after a revival the next hit is a fall at once.
  if (hitCounter <= 1) {
    if (engine::Trace::IsOpen()) engine::Trace::Emit("obstacle_hit", {{"hits", hitCounter}});
    if (UIManager* hud = UIManager::Instance()) hud->MissedAction();
    if (hitSource) hitSource->Play();
    Burst(hitFx.get());
    if (UIManager* hud = UIManager::Instance())
      hud->WasherFeedback("Bump!", {0.95f, 0.25f, 0.2f, 1}, self->position() + engine::Vector3{0, 1.3f, 0});
    disableControls = true;
    t = 0;
    seq.Restart();
  } else if (!playerFalling) {
    if (engine::Trace::IsOpen()) engine::Trace::Emit("obstacle_hit", {{"hits", hitCounter}});
    if (engine::Trace::IsOpen()) engine::Trace::Emit("fall", {{"hits", hitCounter}});
    GameplayHost::Current().WasherFell();
    Burst(hitFx.get());
    playerFalling = true;
    gameObject().layer = kFallLayer;
    disableControls = true;
    if (rb) rb->isKinematic = false;
    spawner->GameComplete(false);
  }
}

void PlayerController::RevivePlayer() {
  Spawner* spawner = Spawner::Instance();
  if (spawner) spawner->ComboCount(true);
  GameplayHost& host = GameplayHost::Current();
  host.WasherRevived();
  engine::Time::SetTimeScale(host.DefaultTimeScale());
  if (spawner) spawner->Resume();
  disableControls = false;
  playerFalling = false;
  gameObject().layer = kPlayLayer;
  // Kinematic again before the pose is restored, so that physics no longer moves the washer off
  // its start position.
  if (rb) rb->isKinematic = true;
  self->SetLocalPosition(startPos);
  self->SetLocalRotation(startRot);
}

void PlayerController::ResetPlayer() {
  // Clearing the count gives the washer its one forgiven hit back.
  hitCounter = 0;
  RevivePlayer();
}

void PlayerController::ResumeControl() {
  t = 0;
  disableControls = false;
}

void PlayerController::PlayStarEffect() {
  if (hitSource && starClip) hitSource->PlayOneShot(starClip);
  Burst(starFx.get());
  if (UIManager* hud = UIManager::Instance())
    hud->WasherFeedback("+1 \u2605", {1.0f, 0.8f, 0.1f, 1}, self->position() + engine::Vector3{0, 1.3f, 0});
}

}  // namespace gameplay
