#pragma once
// The washer's hitbox: every contact that the layers let through is an obstacle hit.
#include "platform/engine/Component.h"

namespace gameplay {

class ObstacleCollision : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace gameplay
