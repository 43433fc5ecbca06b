#include "gameplay/FirstTimeHints.h"

#include "gameplay/GameplayHost.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Spawner.h"
#include "platform/engine/Physics.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace gameplay {

using PelkoInteractive::Tessaly::GameplayHost;

void FirstTimeHints::Start() {
  if (tapPrompt) usualPrompt_ = tapPrompt->text;
  if (holdHint) holdHint->SetActive(false);
  if (liftHint) liftHint->SetActive(false);
}

bool FirstTimeHints::WallComing(float& front) const {
  const ObjectPooler* pooler = ObjectPooler::Instance();
  const PoolerObject* walls = pooler ? pooler->FindPool("Obstacle") : nullptr;
  if (!walls) return false;
  bool found = false;
  for (const auto& ref : walls->objectsInPool) {
    const engine::GameObject* go = ref.get();
    if (!go || !go->activeInHierarchy()) continue;
    const auto* box = go->GetComponent<engine::Collider>();
    if (!box) continue;
    const engine::Bounds b = box->bounds();
    // The belt runs towards +X and the washer stands at X = 0: a wall whose back is still
    // before the washer has yet to pass it.
    if (b.min.x > 0.2f) continue;
    if (!found || b.max.x > front) front = b.max.x;
    found = true;
  }
  return found;
}

void FirstTimeHints::EndLift() {
  slowLeft_ = 0;
  if (liftHint) liftHint->SetActive(false);
  // Only the slow motion is undone: a dialogue's pause that came meanwhile stays.
  if (engine::Time::timeScale() == slowScale) engine::Time::SetTimeScale(GameplayHost::Current().DefaultTimeScale());
}

void FirstTimeHints::LateUpdate() {
  Spawner* spawner = Spawner::Instance();
  if (!spawner) return;

  // The finger stays until the first press the game has ever had.
  const bool holdDue = engine::PlayerPrefs::GetInt(kHoldKey, 0) == 0;
  if (holdShown_ && spawner->gameStarted) {
    engine::PlayerPrefs::SetInt(kHoldKey, 1);
    if (engine::Trace::IsOpen()) engine::Trace::Emit("hint", {{"name", "hold"}, {"shown", false}});
  }
  const bool showHold = holdDue && spawner->CanStart();
  if (showHold != holdShown_ && engine::Trace::IsOpen() && showHold)
    engine::Trace::Emit("hint", {{"name", "hold"}, {"shown", true}});
  holdShown_ = showHold;
  if (holdHint && holdHint->activeSelf() != showHold) holdHint->SetActive(showHold);
  if (tapPrompt) {
    const std::string& words = holdDue ? firstPrompt : usualPrompt_;
    if (tapPrompt->text != words) tapPrompt->text = words;
  }

  if (slowLeft_ > 0) {
    // The slow motion lasts until the player has lifted (after a glance at the word), at most
    // slowSeconds of real time.
    slowLeft_ -= engine::Time::unscaledDeltaTime();
    const PlayerController* washer = PlayerController::Instance();
    const bool lifted = !washer || !washer->tapped;
    if (slowLeft_ <= 0 || !spawner->gameStarted || (lifted && slowSeconds - slowLeft_ >= kGlance)) EndLift();
    return;
  }
  if (!spawner->gameStarted || engine::PlayerPrefs::GetInt(kLiftKey, 0) != 0) return;
  float front = 0;
  if (!WallComing(front) || front < -liftAhead) return;
  engine::PlayerPrefs::SetInt(kLiftKey, 1);
  slowLeft_ = slowSeconds;
  if (liftHint) liftHint->SetActive(true);
  engine::Time::SetTimeScale(slowScale);
  if (engine::Trace::IsOpen()) engine::Trace::Emit("hint", {{"name", "lift"}, {"shown", true}});
}

}  // namespace gameplay
