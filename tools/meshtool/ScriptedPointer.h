#pragma once
// Moves the pointer along a given list of screen positions, one a frame, then leaves it where the
// last one put it (a window's real mouse takes over from there). Made before the components that
// read the pointer, so they see each frame's position in the same frame.
#include <cstddef>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace meshtool {

class ScriptedPointer : public engine::Component {
 public:
  std::vector<engine::Vector2> positions;  // screen pixels, origin at the bottom left

  void Update() override;

 private:
  std::size_t next_ = 0;
};

}  // namespace meshtool
