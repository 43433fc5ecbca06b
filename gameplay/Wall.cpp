#include "gameplay/Wall.h"

#include <algorithm>

#include "platform/engine/Renderer.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace gameplay {

void Wall::Configure(Kind kind) {
  kind_ = kind;
  engine::Transform& t = transform();
  // Laid afresh at the platform's wallOffset each time. Scaled about the wall's own origin, then moved up so that its
  // foot stays on the belt.
  const float scale = kind == Kind::Tall ? tallScale : 1.0f;
  const float y = t.localPosition().y;
  t.SetLocalScale({1, scale, 1});
  t.SetLocalPosition({0, y + (scale - 1) * (0 - bottom), kind == Kind::Sliding ? slideFrom : 0});
  progress_ = 0;
  if (auto* r = GetComponent<engine::MeshRenderer>()) {
    const auto& look = kind == Kind::Tall ? tallLook : kind == Kind::Sliding ? slidingLook : plainLook;
    if (look) r->sharedMaterial = look;
  }
}

void Wall::Update() {
  if (kind_ != Kind::Sliding || progress_ >= 1) return;
  engine::Transform& t = transform();
  if (progress_ == 0 && t.position().x < -slideAhead) return;
  progress_ = std::min(1.0f, progress_ + engine::Time::deltaTime() / std::max(slideSeconds, 1e-3f));
  const float eased = 1 - (1 - progress_) * (1 - progress_);
  const engine::Vector3 p = t.localPosition();
  t.SetLocalPosition({p.x, p.y, slideFrom * (1 - eased)});
}

}  // namespace gameplay
