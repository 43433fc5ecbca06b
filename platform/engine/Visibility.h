#pragma once
// CPU visibility, the same headless and in a window (step 7 of World.h): every enabled renderer's
// world box is tested against every enabled camera's view volume. OnBecameInvisible goes to the
// components of a renderer's object when a renderer that some camera saw is seen by none, and at
// once when a visible renderer is switched off (the renderer disabled or its object deactivated):
// the receiver can then check its own activeInHierarchy. A renderer being deleted sends nothing.
// A camera's view volume is rebuilt only when its placement or lens changed, and a renderer is
// tested again only when its world box, its layer or some view changed; otherwise last frame's
// answer stands, which is the answer the test would give.
//
// The world's render settings (the sky material) live here too.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/LiveList.h"
#include "platform/engine/Material.h"
#include "platform/engine/Object.h"

namespace engine {

class CachedWorldBounds;
class GameObject;
class MeshFilter;
class Renderer;
class Transform;
class World;

class VisibilitySystem {
 public:
  VisibilitySystem();

  void Step(World& world);

  Camera* mainCamera() const;
  // Every registered camera, in creation order (including switched-off ones).
  const std::vector<Camera*>& cameras() const { return cameras_; }
  // The switched-on renderers (isActiveAndEnabled), in creation order.
  const std::vector<Renderer*>& renderers() const { return liveRenderers_.items(); }

  std::shared_ptr<Material> skybox;

  // Engine side.
  void Register(Camera& c);
  void Unregister(Camera& c);
  void Unregister(Renderer& r);
  void RendererSwitchedOff(Renderer& r);
  void SetLive(Renderer& r, bool live);

 private:
  std::vector<Camera*> cameras_;
  LiveList<Renderer> liveRenderers_;
  // What a camera's view volume is made from; the same lens and placement give the same volume.
  struct Lens {
    const Camera* camera = nullptr;
    std::uint64_t placement = 0;  // the camera transform's world stamp
    float fieldOfView = 0, orthographicSize = 0, nearClip = 0, farClip = 0;
    int pixelWidth = 0, pixelHeight = 0;
    bool orthographic = false;
    bool operator==(const Lens&) const = default;
  };
  // A view volume's planes lane by lane (x, y, z and offset of six planes, two empty): a box is
  // tested against all six at once.
  struct View {
    Lens lens;
    int cullingMask = -1;
    alignas(16) float x[8], y[8], z[8], w[8];
    void SetPlanes(const Frustum& f);
    bool Intersects(const Bounds& box) const;
  };
  std::vector<View> views_;
  std::size_t viewCount_ = 0;
  std::uint64_t viewsRevision_ = 1;  // changes whenever a view's volume or mask changes
  bool UpdateViews();
  std::vector<Ref<Renderer>> leaving_;
  // The live renderers' parts the per-frame pass reads, side by side, relinked whenever the live
  // list or the world's structure changed: a mesh renderer's box comes from these as its bounds()
  // would give it, without walking from renderer to object to filter each frame.
  struct Entry {
    Renderer* renderer;
    const GameObject* object;
    const Transform* transform;
    const MeshFilter* filter;        // a mesh renderer's filter (null: it has none)
    const CachedWorldBounds* cache;  // a mesh renderer's box; null: ask the renderer's bounds()
  };
  std::vector<Entry> entries_;
  std::uint64_t entriesLive_ = ~std::uint64_t{0}, entriesStructure_ = 0;
  void Relink(const World& world);
};

// The current world's render settings.
namespace RenderSettings {
std::shared_ptr<Material> skybox();
void SetSkybox(std::shared_ptr<Material> material);
// What a window clears to: the sky's "_Color1" when camera clears to the sky and a sky material
// with that colour is set, else the camera's background colour.
Color BackgroundColor(const Camera& camera);
}  // namespace RenderSettings

}  // namespace engine
