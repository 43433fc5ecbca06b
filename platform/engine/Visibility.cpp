#include "platform/engine/Visibility.h"

#include <algorithm>

#include "platform/engine/Renderer.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
// Sends OnBecameInvisible to every component of the renderer's object (switched-off ones too, so
// a receiver can react to its own deactivation).
void SendInvisible(Renderer& r) {
  GameObject& go = r.gameObject();
  if (go.IsPendingDestroy()) return;
  const Ref<GameObject> alive(go);  // a callback may delete the object (a scene loaded at once)
  const auto& comps = go.components();
  const std::size_t n = comps.size();
  for (std::size_t k = 0; k < n && alive && k < comps.size(); ++k) {
    Component* c = comps[k].get();
    World::Guard([c] { c->OnBecameInvisible(); }, "OnBecameInvisible");
  }
}
}  // namespace

VisibilitySystem::VisibilitySystem() {
  views_.reserve(4);
  leaving_.reserve(16);
}

Camera* VisibilitySystem::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

void VisibilitySystem::Register(Camera& c) { cameras_.push_back(&c); }
void VisibilitySystem::Unregister(Camera& c) { std::erase(cameras_, &c); }
void VisibilitySystem::Unregister(Renderer& r) { liveRenderers_.Set(r, false); }
void VisibilitySystem::SetLive(Renderer& r, bool live) { liveRenderers_.Set(r, live); }

void VisibilitySystem::RendererSwitchedOff(Renderer& r) {
  if (!r.visible_) return;
  r.visible_ = false;
  // OnDisable also runs when the renderer is deleted; still enabled on an active object then.
  if (r.enabled() && r.gameObject().activeInHierarchy()) return;
  SendInvisible(r);
}

void VisibilitySystem::Step(World& world) {
  views_.clear();
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) views_.push_back({c->frustum(), c->cullingMask});

  leaving_.clear();
  for (Renderer* r : liveRenderers_) {
    const Bounds box = r->bounds();
    const int layer = r->gameObject().layer;
    bool seen = false;
    for (const View& v : views_) {
      const bool layerOk = layer < 0 || layer > 31 || ((static_cast<unsigned>(v.cullingMask) >> layer) & 1u);
      if (layerOk && v.frustum.Intersects(box)) {
        seen = true;
        break;
      }
    }
    if (r->visible_ && !seen) leaving_.emplace_back(r);
    r->visible_ = seen;
  }
  // Collected first: a receiver may move, switch off or destroy other renderers.
  for (std::size_t k = 0; k < leaving_.size(); ++k)
    if (Renderer* r = leaving_[k].get()) SendInvisible(*r);
  leaving_.clear();
}

namespace RenderSettings {
std::shared_ptr<Material> skybox() { return World::Current().visibility().skybox; }
void SetSkybox(std::shared_ptr<Material> material) { World::Current().visibility().skybox = std::move(material); }
Color BackgroundColor(const Camera& camera) {
  const auto& sky = World::Current().visibility().skybox;
  if (camera.clearFlags == CameraClearFlags::Skybox && sky && sky->HasProperty("_Color1"))
    return sky->GetColor("_Color1");
  return camera.backgroundColor;
}
}  // namespace RenderSettings

}  // namespace engine
