#pragma once
// A debug readout for tuning (shown with --show-fps): pool use, belt speed, the level clock and
// the painted share of the counted plates, refreshed four times a second of real time.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Object.h"

namespace gameplay {

class GameplayDebugView : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  float refreshSeconds = 0.25f;

  void Update() override;
  // The readout as it stands now (also what the text shows after a refresh).
  std::string Describe() const;

 private:
  double nextRefresh_ = 0;
};

}  // namespace gameplay
