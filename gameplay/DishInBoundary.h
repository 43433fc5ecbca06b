#pragma once
// The washing zone: counts and rates each plate as it leaves (cleaned vertices against all of
// its dirty mesh) and tells the spawner, the washer and the HUD.
#include "platform/engine/Component.h"

namespace gameplay {

class DishInBoundary : public engine::Component {
 public:
  int vertexColored = 0;  // cleaned vertices of the plate that is leaving

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace gameplay
