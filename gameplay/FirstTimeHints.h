#pragma once
// The two lessons of a first game, each shown once and then remembered in the preferences store:
// a finger with "Hold to wash" (the tap prompt's words then) while the very first level waits for
// its first press, and "Lift!" with a moment of slow motion as the first wall comes up to the
// washer.
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Object.h"

namespace gameplay {

class FirstTimeHints : public engine::Component {
 public:
  inline static constexpr std::string_view kHoldKey = "Hint.Hold";
  inline static constexpr std::string_view kLiftKey = "Hint.Lift";

  engine::Ref<engine::GameObject> holdHint;  // the finger, beside the tap prompt
  engine::Ref<engine::Text> tapPrompt;       // reads firstPrompt until the first press
  std::string firstPrompt = "Hold to wash";
  engine::Ref<engine::GameObject> liftHint;
  // The wall's front this far (world X) before the washer's hitbox starts the lesson.
  float liftAhead = 1.3f;
  float slowScale = 0.3f;                 // the time scale of the slow motion
  float slowSeconds = 2.0f;               // real seconds it lasts at most (it ends sooner once the player lifts)
  static constexpr float kGlance = 0.4f;  // real seconds the word shows at least

  void Start() override;
  void LateUpdate() override;

  bool holdShown() const { return holdShown_; }
  bool liftShown() const { return slowLeft_ > 0; }

 private:
  bool holdShown_ = false;
  std::string usualPrompt_;
  float slowLeft_ = 0;  // real seconds of slow motion still to run
  void EndLift();
  // The front (largest X) of the nearest wall still to meet the washer, or nothing.
  bool WallComing(float& front) const;
};

}  // namespace gameplay
