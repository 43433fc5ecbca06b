#include "gameplay/Autoplay.h"

#include "gameplay/Cleaning.h"
#include "gameplay/LevelRun.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/Washer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Physics.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

namespace gameplay {

namespace {
// The world box of the first active collider on go or below it.
bool BoxOf(const engine::GameObject& go, engine::Bounds& out) {
  const auto* c = go.GetComponentInChildren<engine::Collider>();
  if (!c || !c->enabled()) return false;
  out = c->bounds();
  return true;
}
}  // namespace

void AutoplayBot::Set(bool down) {
  if (down == pressed_) return;
  pressed_ = down;
  // The touch area's own handlers: a queued pointer event would belong to the next frame's
  // input, which a backend may already have taken.
  if (PlayerController* washer = PlayerController::Instance()) {
    if (down)
      washer->OnDown();
    else
      washer->OnUp();
  }
}

void AutoplayBot::Update() {
  Spawner* spawner = Spawner::Instance();
  PlayerController* washer = PlayerController::Instance();
  ObjectPooler* pooler = ObjectPooler::Instance();
  // Reachable as a finger would find it: shown, and no dialogue or fade overlay above it.
  bool reachable = true;
  if (engine::GameObject* area = touchArea.get()) {
    auto* handler = area->GetComponent<engine::PointerArea>();
    const engine::Vector2 centre{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
    reachable = area->activeInHierarchy() && handler && world().ui().HandlerAt(world(), centre) == handler;
  }
  if (!spawner || !washer || !pooler || spawner->levelEnded || !reachable) {
    Set(false);
    return;
  }
  const DishPainter* head = washer->dishPainter.get();
  const auto* hitbox = washer->GetComponentInChildren<ObstacleCollision>();
  engine::Bounds headBox, hitBox;
  if (!head || !head->col || !hitbox || !BoxOf(hitbox->gameObject(), hitBox)) return;
  headBox = head->col->bounds();
  const PoolerObject* platforms = pooler->FindPool("Platform");
  if (!platforms) return;

  const float speed = spawner->platformSpeed;
  bool plateComing = false, plateFresh = false, danger = false;
  for (const auto& ref : platforms->objectsInPool) {
    const engine::GameObject* go = ref.get();
    if (!go || !go->activeInHierarchy() || go->transform().childCount() == 0) continue;
    const engine::GameObject& cargo = go->transform().GetChild(0)->gameObject();
    engine::Bounds box;
    if (!BoxOf(cargo, box)) continue;
    if (cargo.CompareTag("Obstacle")) {
      // The conveyor runs towards +X: an obstacle is a danger from raiseLead seconds before it
      // meets the hitbox until it has left the hitbox behind.
      if (box.max.x >= hitBox.min.x - speed * raiseLead - margin &&
          box.min.x <= hitBox.max.x + margin)
        danger = true;
      continue;
    }
    const auto* platform = go->GetComponent<PlatformData>();
    if (!platform || !platform->HasPlate()) continue;
    if (box.max.x >= headBox.min.x - speed * lowerLead && box.min.x <= headBox.max.x) {
      plateComing = true;
      // Its front has not reached the head yet: the whole plate can still be cleaned.
      if (box.max.x <= headBox.min.x) plateFresh = true;
    }
  }
  if (danger) {
    Set(false);
    return;
  }
  // The level's first press: while a plate is in the zone (it is then not counted, and the
  // washer has time to come down for the next one), or for a plate still ahead of the head.
  if (!spawner->gameStarted) {
    Set(washer->plateInRange || plateFresh);
    return;
  }
  Set(plateComing);
}

}  // namespace gameplay
