/*
 * Passes trigger contacts to the PlayerController found through the parents; without one they are
 * ignored.
 */
#include "gameplay/ObstacleCollision.h"

#include "gameplay/PlayerController.h"

namespace gameplay {

void ObstacleCollision::OnTriggerEnter(engine::Collider& other) {
  if (PlayerController* washer = GetComponentInParent<PlayerController>()) washer->CollisionBehavior();
}

}  // namespace gameplay
