#include "scenes/WasherSounds.h"

#include <algorithm>

#include "gameplay/PlayerController.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIManager.h"
#include "kit/TSK_SFXController.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace scenes {

void WasherSounds::Start() {
  const auto* kit = PelkoInteractive::Tessaly::TSK_SFXController::Instance();
  if (!kit || !kit->SoundMixer) return;
  for (auto& source : mixed)
    if (source) {
      source->mixer = kit->SoundMixer;
      source->outputGroup = "SFX";
    }
  // Made ahead by a window, so the first plate's bell does not wait for its synthesis.
  for (const auto* clip : {&ding, &sparkle, &crash})
    if (*clip) world().audio().Preload(*clip);
  if (scrub && scrub->clip) world().audio().Preload(scrub->clip);
}

void WasherSounds::Update() {
  const gameplay::Spawner* spawner = gameplay::Spawner::Instance();
  if (spawner) {
    if (scrub) scrub->pitch = std::min(maxPitch, 1.0f + pitchPerStreak * static_cast<float>(spawner->comboCount()));
    // A plate passed the zone: the counts grow by its vertices and the cleaned ones.
    const int total = spawner->totalVertexCount, cleaned = spawner->coloredVertexCount;
    if (total < seenTotal_ || cleaned < seenCleaned_) {  // a new level
      seenTotal_ = total;
      seenCleaned_ = cleaned;
    } else if (total > seenTotal_) {
      const int plate = total - seenTotal_, done = cleaned - seenCleaned_;
      const bool perfect = done == plate, great = static_cast<float>(done) >= cleanShare * static_cast<float>(plate);
      if (effects && perfect && sparkle) effects->PlayOneShot(sparkle);
      if (effects && great && ding) effects->PlayOneShot(ding);
      // A word of praise over the washer for a plate that came out well.
      gameplay::UIManager* hud = gameplay::UIManager::Instance();
      if (hud && great && washer)
        hud->WasherFeedback(perfect ? "Perfect!" : "Great!",
                            perfect ? engine::Color{1.0f, 0.78f, 0.1f, 1} : engine::Color{0.2f, 0.75f, 0.4f, 1},
                            washer->transform().position() + engine::Vector3{0.6f, 1.1f, 0});
      seenTotal_ = total;
      seenCleaned_ = cleaned;
    }
  }
  if (const gameplay::PlayerController* w = washer.get()) {
    if (w->playerFalling && !fell_ && effects && crash) effects->PlayOneShot(crash);
    fell_ = w->playerFalling;
    const float depth = w->startPos.y - w->transform().localPosition().y;
    const bool down = !w->playerFalling && depth > sprayDepth * w->moveDistance;
    if (spray && down != spraying_) {
      if (down)
        spray->Play();
      else
        spray->Stop();
    }
    spraying_ = down;
  }
}

}  // namespace scenes
