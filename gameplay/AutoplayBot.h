#pragma once
// The --autoplay bot: presses and releases the washer as the touch area does, by a policy that
// stands for a kind of player. It decides from the game's state (the washer, the head, the
// platforms on the belt) and looks at the screen only when it is about to press, as a finger
// would: a hidden touch area or a dialogue over it means no press.
//
// Policies: skilled (the default) holds while a plate is under the cleaning head or about to
// arrive and lifts in time for every obstacle and empty slot; hold never lifts; tap presses
// briefly for each arriving plate, heedless of walls; late reacts to plates, walls and empty
// slots a reaction time too late: "late:SECONDS" (0.25 s when bare), each reaction drawn between
// 0.6 and 1.4 times that, as a person's varies.
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace engine {
class Collider;
}

namespace gameplay {

class PlatformData;
class Wall;
struct PoolerObject;

class AutoplayBot : public engine::Component {
 public:
  enum class Policy { Skilled, Hold, Tap, Late };
  struct Choice {
    Policy policy = Policy::Skilled;
    float reaction = 0;  // seconds (late only)
  };
  // "skilled", "hold", "tap", "late" or "late:SECONDS" (a reaction time from 0 to 2 s); nothing
  // for anything else.
  static std::optional<Choice> ParsePolicy(std::string_view name);
  void Choose(const Choice& c) {
    policy = c.policy;
    if (c.policy == Policy::Late) lateBy = c.reaction;
  }

  Policy policy = Policy::Skilled;
  // Seconds the washer needs to come (nearly) down: a plate is pressed for this early.
  float lowerLead = 0.35f;
  // Seconds the washer needs to rise clear of an obstacle, frame latency included.
  float raiseLead = 0.3f;
  // Extra distance (local units) kept from obstacles on both sides.
  float margin = 0.12f;
  // Seconds the head needs to rise off a platform, frame latency included: an empty slot is
  // lifted for this early.
  float liftLead = 0.12f;
  // The late player's mean reaction time, in seconds: what it would do now, it does this much
  // later.
  float lateBy = 0.25f;
  // The tapper's press: this many seconds for each arriving plate.
  float tapDown = 0.6f;
  // The touch area the bot stands in for: while it is hidden (menus, dialogues) the bot lets go
  // and waits, as a player's finger would not reach the washer. Unset: always reachable.
  engine::Ref<engine::GameObject> touchArea;

  void Update() override;
  bool pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
  float tapClock_ = 1e9f;  // seconds since the tapper's last plate began to arrive
  bool tapFresh_ = false;
  // The late player's decisions on their way to the finger: when each takes effect (own clock).
  struct Pending {
    double due;
    bool down;
  };
  std::deque<Pending> pending_;
  bool decided_ = false;  // the last decision queued
  double clock_ = 0;
  void Set(bool down);
  // Whether a press at the screen's centre reaches the touch area now.
  bool Reachable() const;
  // One pooled platform's pieces as the bot reads them: looked up again only after the world's
  // structure changed (a platform taken or given back, a cargo parented or switched), since which
  // collider, child and components an object has can change only then.
  struct Piece {
    const engine::GameObject* platform = nullptr;  // null: destroyed or switched off
    const PlatformData* data = nullptr;
    const engine::Collider* box = nullptr;  // the first active collider on or below the platform
    const engine::GameObject* cargo = nullptr;
    const engine::Collider* cargoBox = nullptr;
    const Wall* wall = nullptr;
  };
  std::vector<Piece> pieces_;
  const PoolerObject* piecesPool_ = nullptr;
  std::uint64_t piecesVersion_ = 0;
  const std::vector<Piece>& Pieces(const PoolerObject& platforms);
  // What the policy wants this frame, from the belt.
  bool WantsDown();
  // Seconds a press now would take to bring the head's bottom down to height y.
  float SecondsToReach(float y) const;
};

}  // namespace gameplay
