#pragma once
// The washer: lowered onto the passing plates while the finger is down, raised when it is lifted.
// A first obstacle hit makes it wobble (control locked), a second makes it fall and loses the
// level.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

namespace engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace gameplay {

class DishPainter;
class ObstacleCollision;

class PlayerController : public engine::Component {
 public:
  static constexpr int kPlayLayer = 8;  // the washer's layer while in play
  static constexpr int kFallLayer = 0;  // while it falls

  float moveSpeed = 1;
  float moveDistance = 4;
  float vibrateGap = 0.3f;
  float collisionSpeed = 1;  // scene value: the wobble lasts 2 × collisionSpeed seconds
  engine::Ref<engine::AudioSource> hitSource;
  std::shared_ptr<const engine::AudioClip> starClip;
  // Bursts at the washer (scene content): every particle effect on the object or its children
  // plays on a wall hit and on a collected star.
  engine::Ref<engine::GameObject> hitFx;
  engine::Ref<engine::GameObject> starFx;

  engine::Transform* self = nullptr;
  engine::Vector3 startPos{0};
  engine::Quaternion startRot{1, 0, 0, 0};
  float t = 0;
  float vibrateTimer = 0;
  bool disableControls = false;
  bool playerFalling = false;
  bool tapped = false;
  int hitCounter = 0;
  engine::Ref<DishPainter> dishPainter;
  engine::Ref<ObstacleCollision> hitbox;  // the obstacle hitbox below the washer
  bool plateInRange = false;
  bool skipStartPlate = false;
  engine::Ref<engine::ParticleSystem> bubbles;
  bool showWasteWarning = false;
  bool inPlatform = false;
  engine::Ref<engine::Rigidbody> rb;
  engine::Tween seq;

  // The scene's washer (null when it has none).
  static PlayerController* Instance();

  void Awake() override;
  void Start() override;
  void Update() override;

  // The touch area's press and release.
  void OnDown();
  void OnUp();
  // The hitbox touched something (an obstacle, by the layer set-up).
  void CollisionBehavior();
  // Back in play at the start position; the level runs on (hitCounter is kept).
  void RevivePlayer();
  void ResetPlayer();
  void ResumeControl();
  void PlayStarEffect();
  bool PlateInRangeWhenStart() const { return plateInRange; }

 private:
  void MoveUp(bool fast);
};

}  // namespace gameplay
