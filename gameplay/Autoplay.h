#pragma once
// The --autoplay bot: presses and releases the washer as the touch area does. It holds while a
// plate is under the cleaning head (or about to arrive), and lifts in time for every obstacle, then
// lowers again once the obstacle has passed the hitbox.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace gameplay {

class AutoplayBot : public engine::Component {
 public:
  // Seconds the washer needs to come (nearly) down: a plate is pressed for this early.
  float lowerLead = 0.35f;
  // Seconds the washer needs to rise clear of an obstacle, frame latency included.
  float raiseLead = 0.3f;
  // Extra distance (local units) kept from obstacles on both sides.
  float margin = 0.12f;
  // The touch area the bot stands in for: while it is hidden (menus, dialogues) the bot lets go
  // and waits, as a player's finger would not reach the washer. Unset: always reachable.
  engine::Ref<engine::GameObject> touchArea;

  void Update() override;
  bool pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
  void Set(bool down);
};

}  // namespace gameplay
