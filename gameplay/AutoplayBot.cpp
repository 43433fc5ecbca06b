#include "gameplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "gameplay/DishPainter.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/ObstacleCollision.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Spawner.h"
#include "gameplay/Wall.h"
#include "platform/engine/Application.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

namespace gameplay {

namespace {
// The world box of a collider found on an object or below it, when it is switched on.
bool BoxOf(const engine::Collider* c, engine::Bounds& out) {
  if (!c || !c->enabled()) return false;
  out = c->bounds();
  return true;
}
bool BoxOf(const engine::GameObject& go, engine::Bounds& out) {
  return BoxOf(go.GetComponentInChildren<engine::Collider>(), out);
}
}  // namespace

std::optional<AutoplayBot::Choice> AutoplayBot::ParsePolicy(std::string_view name) {
  if (name == "skilled") return Choice{Policy::Skilled, 0};
  if (name == "hold") return Choice{Policy::Hold, 0};
  if (name == "tap") return Choice{Policy::Tap, 0};
  if (name == "late") return Choice{Policy::Late, 0.25f};
  constexpr std::string_view kLate = "late:";
  if (name.substr(0, kLate.size()) != kLate) return std::nullopt;
  const std::string number(name.substr(kLate.size()));
  if (number.empty() || number.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const float seconds = std::strtof(number.c_str(), &end);
  if (end != number.c_str() + number.size() || !(seconds >= 0 && seconds <= 2)) return std::nullopt;
  return Choice{Policy::Late, seconds};
}

void AutoplayBot::Set(bool down) {
  if (down == pressed_) return;
  // A finger reaches the washer only through the touch area: a press is tried only when it is
  // shown and nothing lies over it. Lifting always works.
  if (down && !Reachable()) return;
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

bool AutoplayBot::Reachable() const {
  engine::GameObject* area = touchArea.get();
  if (!area) return true;
  auto* handler = area->GetComponent<engine::PointerArea>();
  const engine::Vector2 centre{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
  return area->activeInHierarchy() && handler && world().ui().HandlerAt(world(), centre) == handler;
}

void AutoplayBot::Update() {
  Spawner* spawner = Spawner::Instance();
  // Between levels (and behind the menus, where the touch area is switched off with its panel)
  // the finger is lifted.
  const bool areaShown = !touchArea || touchArea->activeInHierarchy();
  if (!spawner || spawner->levelEnded || !areaShown) {
    Set(false);
    pending_.clear();
    decided_ = false;
    return;
  }
  tapClock_ += engine::Time::deltaTime();
  const bool want = WantsDown();
  if (policy != Policy::Late) {
    Set(want);
    return;
  }
  // A person's reaction runs in real time (slow motion gives them time) and keeps its order.
  clock_ += engine::Time::unscaledDeltaTime();
  if (want != decided_) {
    const double after = lateBy * engine::Random::Range(0.6f, 1.4f);
    const double due = std::max(clock_ + after, pending_.empty() ? 0.0 : pending_.back().due);
    pending_.push_back({due, want});
    decided_ = want;
  }
  while (!pending_.empty() && pending_.front().due <= clock_) {
    Set(pending_.front().down);
    // A press that found no touch area (a dialogue over it) is tried again on the next frame.
    if (pending_.front().down && !pressed_) break;
    pending_.pop_front();
  }
}

float AutoplayBot::SecondsToReach(float y) const {
  const PlayerController* washer = PlayerController::Instance();
  const DishPainter* head = washer ? washer->dishPainter.get() : nullptr;
  if (!head || !head->col) return 0;
  // The washer's own easing, frame by frame: each frame closes the share t of what is left.
  const float bottom = head->col->bounds().min.y;
  const float lowered = washer->startPos.y - washer->moveDistance;
  const float start = washer->transform().localPosition().y - lowered;  // still to go
  const float needed = bottom - y;                                      // to go before the head is at y
  if (needed <= 0) return 0;
  constexpr float kStep = 1.0f / 60;
  float left = start, t = 0, seconds = 0;
  while (start - left < needed && seconds < 4) {
    t = std::min(1.0f, t + kStep * washer->moveSpeed);
    left *= 1 - t;
    seconds += kStep;
  }
  return seconds;
}

const std::vector<AutoplayBot::Piece>& AutoplayBot::Pieces(const PoolerObject& platforms) {
  const std::uint64_t version = world().structureVersion();
  if (piecesPool_ == &platforms && piecesVersion_ == version && pieces_.size() == platforms.objectsInPool.size())
    return pieces_;
  piecesPool_ = &platforms;
  piecesVersion_ = version;
  pieces_.resize(platforms.objectsInPool.size());
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    Piece& p = pieces_[i];
    p = {};
    const engine::GameObject* go = platforms.objectsInPool[i].get();
    if (!go || !go->activeInHierarchy()) continue;
    p.platform = go;
    p.data = go->GetComponent<PlatformData>();
    p.box = go->GetComponentInChildren<engine::Collider>();
    if (go->transform().childCount() == 0) continue;
    p.cargo = &go->transform().GetChild(0)->gameObject();
    p.cargoBox = p.cargo->GetComponentInChildren<engine::Collider>();
    p.wall = p.cargo->GetComponent<Wall>();
  }
  return pieces_;
}

bool AutoplayBot::WantsDown() {
  Spawner* spawner = Spawner::Instance();
  PlayerController* washer = PlayerController::Instance();
  ObjectPooler* pooler = ObjectPooler::Instance();
  if (!washer || !pooler) return false;
  if (policy == Policy::Hold) return true;
  const DishPainter* head = washer->dishPainter.get();
  const ObstacleCollision* hitbox = washer->hitbox.get();
  if (hitbox && !hitbox->gameObject().activeInHierarchy()) hitbox = nullptr;
  engine::Bounds headBox, hitBox;
  if (!head || !head->col || !hitbox || !BoxOf(hitbox->gameObject(), hitBox)) return pressed_;
  headBox = head->col->bounds();
  const PoolerObject* platforms = pooler->FindPool("Platform");
  if (!platforms) return pressed_;

  const float speed = spawner->platformSpeed;
  bool plateComing = false, plateFresh = false, danger = false;
  for (const Piece& piece : Pieces(*platforms)) {
    if (!piece.platform) continue;
    const PlatformData* platform = piece.data;
    if (platform && platform->IsEmptySlot()) {
      // Lifted before the head meets the slot's box, pressed again once a press would bring the
      // head down only after the box has gone by.
      engine::Bounds box;
      if (BoxOf(piece.box, box) && box.max.x >= headBox.min.x - speed * liftLead &&
          box.min.x + speed * SecondsToReach(box.max.y) <= headBox.max.x + 0.03f)
        danger = true;
      continue;
    }
    if (!piece.cargo) continue;
    engine::Bounds box;
    if (!BoxOf(piece.cargoBox, box)) continue;
    if (piece.cargo->CompareTag("Obstacle")) {
      // A sliding wall counts once it shows that it is coming.
      if (piece.wall && !piece.wall->Announced()) continue;
      // The conveyor runs towards +X: an obstacle is a danger from raiseLead seconds before it
      // meets the hitbox until it has left the hitbox behind.
      if (box.max.x >= hitBox.min.x - speed * raiseLead - margin && box.min.x <= hitBox.max.x + margin) danger = true;
      continue;
    }
    if (!platform || !platform->HasPlate()) continue;
    if (box.max.x >= headBox.min.x - speed * lowerLead && box.min.x <= headBox.max.x) {
      plateComing = true;
      // Its front has not reached the head yet: the whole plate can still be cleaned.
      if (box.max.x <= headBox.min.x) plateFresh = true;
    }
  }
  // The tapper presses when a plate arrives and lets go after a moment, walls or not.
  if (policy == Policy::Tap) {
    if (plateFresh && !tapFresh_) tapClock_ = 0;
    tapFresh_ = plateFresh;
    return tapClock_ < tapDown;
  }
  if (danger) return false;
  // The level's first press: while a plate is in the zone (it is then not counted, and the
  // washer has time to come down for the next one), or for a plate still ahead of the head.
  if (!spawner->gameStarted) return washer->plateInRange || plateFresh;
  return plateComing;
}

}  // namespace gameplay
