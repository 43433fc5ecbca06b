/*
 * Per-frame and one-shot effects on scene objects, driven by engine callbacks. A touched star
 * hides its renderer, raises the spawner's count and stays active for its burst, then a delayed
 * call hands it back to the pool. The other two write local scale: one from a wrapped phase, one
 * from camera and screen size.
 */
#include "gameplay/SceneBehaviours.h"

#include <cmath>

#include "gameplay/ObjectPool.h"
#include "gameplay/Spawner.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace gameplay {

void RotateAround::FindRenderer() {
  if (gameObject().CompareTag("Star") && !rend) rend = GetComponent<engine::Renderer>();
}

void RotateAround::Start() {
  self = &transform();
  FindRenderer();
}

void RotateAround::Update() { self->Rotate({0, 1, 0}, engine::Time::deltaTime() * speed, engine::Space::Self); }

void RotateAround::StarBehavior() {
  FindRenderer();  // a star touched before its first frame
  if (rend) rend->SetEnabled(false);
  int collected = 0;
  if (Spawner* spawner = Spawner::Instance()) collected = ++spawner->starsCollected;
  if (engine::Trace::IsOpen()) engine::Trace::Emit("star", {{"collected", collected}});
  if (auto* fx = GetComponentInChildren<engine::ParticleSystem>()) fx->Play();
  // The object stays active for these 1.1 s with its renderer off, since the burst plays on one of
  // its children.
  Invoke([this] { Deactivate(); }, 1.1f);
}

void RotateAround::Deactivate() {
  gameObject().SetActive(false);
  // Undoes the hiding from StarBehavior, so the star is visible when the pool next hands it out.
  if (rend) rend->SetEnabled(true);
  if (ObjectPooler* pooler = ObjectPooler::Instance()) pooler->ReturnToParent(transform());
}

void Pulse::Update() {
  phase_ += engine::Time::unscaledDeltaTime() * perSecond;
  // phase_ counts beats, not seconds: at 0.25 the sine is 1 and the default amount gives a scale
  // of 1.07.
  if (phase_ > 1) phase_ -= 1;
  const float s = 1 + amount * std::sin(phase_ * 6.2831853f);
  transform().SetLocalScale({s, s, 1});
}

void ScreenSizeFitter::ResizeSpriteToScreen() {
  auto* sprite = GetComponentInChildren<engine::SpriteRenderer>();
  if (!sprite || !sprite->sprite || transform().childCount() == 0) return;
  engine::Transform* child = transform().GetChild(0);
  child->SetLocalScale({1, 1, 1});
  const float w = sprite->sprite->bounds().size().x;
  engine::Camera* cam = engine::Camera::main();
  if (!cam || w <= 0 || engine::Screen::height() <= 0) return;
  // orthographicSize is half the visible height. With size 5 on a 1080 by 1920 screen, 10 / 1920 *
  // 1080 = 5.625 units are visible; a sprite 5 units wide gets 5.625 / 5 * 2.5 = 2.8125.
  const float visible = 2.0f * cam->orthographicSize / static_cast<float>(engine::Screen::height()) *
                        static_cast<float>(engine::Screen::width());
  child->SetLocalScale({visible / w * 2.5f, 1.25f, 1});
}

}  // namespace gameplay
