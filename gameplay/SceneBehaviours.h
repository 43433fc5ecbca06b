#pragma once
// Small scene behaviours: RotateAround spins an object about its up axis and, on a star, handles
// its collection; Pulse beats a hint's size; ScreenSizeFitter stretches a background sprite to the screen's width.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class Renderer;
}

namespace gameplay {

class RotateAround : public engine::Component {
 public:
  float speed = 3;  // degrees per second
  engine::Transform* self = nullptr;
  engine::Ref<engine::Renderer> rend;  // stars only

  void Start() override;
  void Update() override;
  // The cleaning head touched this star: it vanishes, counts, bursts, and returns 1.1 s later.
  void StarBehavior();
  // Switches the star off, shows its renderer again and returns it to the pool.
  void Deactivate();

 private:
  void FindRenderer();
};

// Beats gently in size (a hint that wants a touch), on real time so a paused game still shows it.
class Pulse : public engine::Component {
 public:
  float amount = 0.07f;    // share of the size
  float perSecond = 1.6f;  // beats
  void Update() override;

 private:
  float phase_ = 0;
};

class ScreenSizeFitter : public engine::Component {
 public:
  void Awake() override { ResizeSpriteToScreen(); }
  // The first child becomes 2.5 times as wide as the visible area (height factor 1.25).
  void ResizeSpriteToScreen();
};

}  // namespace gameplay
