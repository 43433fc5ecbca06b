#pragma once
// A wall on the belt, of one of three kinds: plain; tall, which the washer needs longer to rise
// clear of; and sliding, which waits beside the belt and slides across it only as it nears the
// washer, so it gives the player less warning.
#include <memory>

#include "platform/engine/Component.h"

namespace engine {
class Material;
}

namespace gameplay {

class Wall : public engine::Component {
 public:
  enum class Kind { Plain, Tall, Sliding };

  // Scene values. The wall stands on the belt at local height `bottom` of its own frame (it is
  // placed at the platform's wallOffset); a tall wall is `tallScale` times as high.
  float bottom = 0;
  float tallScale = 1.25f;
  // A sliding wall waits `slideFrom` units across the belt and moves in over `slideSeconds`
  // once it is `slideAhead` units (world X) before the washer at X = 0.
  float slideFrom = 1.3f;
  float slideAhead = 1.2f;
  float slideSeconds = 0.2f;
  std::shared_ptr<engine::Material> plainLook, tallLook, slidingLook;

  // Sets the wall up as kind (called as it is laid on a platform).
  void Configure(Kind kind);
  Kind kind() const { return kind_; }
  // Whether a player can tell the wall is coming: a sliding wall only once it has begun to move.
  bool Announced() const { return kind_ != Kind::Sliding || progress_ > 0; }

  void Update() override;

 private:
  Kind kind_ = Kind::Plain;
  float progress_ = 0;  // of a sliding wall's move, 0 to 1
};

}  // namespace gameplay
