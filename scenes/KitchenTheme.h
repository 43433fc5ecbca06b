#pragma once
// The kitchen round the belt: its room (tiled wall with a window, counter, cupboards) drawn by
// the window backend from the sky material's properties, and a new palette, food and plate glaze
// every ten levels. Headless runs carry the same properties and draw nothing.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"

namespace scenes {

struct KitchenLook {
  engine::Color wall, grout, counter, cabinet;
  engine::Color food;       // the dirt's colour: the dish this kitchen serves
  engine::Color porcelain;  // the plates' glaze
};

// The look of the kitchen for a level: one per band of ten levels, round and round.
const KitchenLook& KitchenLookForLevel(int level);

// Gives sky the room's fixed properties (where the wall, counter and window stand).
void SetUpKitchenRoom(engine::Material& sky);

// Puts the look of the current level on the sky, dirt and porcelain materials when the level
// changes.
class KitchenTheme : public engine::Component {
 public:
  std::shared_ptr<engine::Material> sky, dirt, porcelain;

  void Start() override { Apply(); }
  void Update() override { Apply(); }

 private:
  int shown_ = -1;  // the band whose look is on
  void Apply();
};

}  // namespace scenes
