#pragma once
// Renderers of the rendering model, the same headless and in a window: a mesh filter holding its
// own mesh, a mesh renderer drawing it with a shared material, and a sprite renderer. Visibility
// (isVisible, OnBecameInvisible) is worked out on the CPU by the VisibilitySystem (Visibility.h).
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Mesh.h"

namespace engine {

class VisibilitySystem;

// Holds the object's own mesh: a filter's mesh is its own copy, so painting one plate's colours
// never touches another's.
class MeshFilter : public Component {
 public:
  Mesh& mesh() { return mesh_; }
  const Mesh& mesh() const { return mesh_; }
  // Copies source (typically a shared template mesh) into this filter's own mesh.
  void SetMesh(const Mesh& source) { mesh_ = source; }

 private:
  Mesh mesh_;
};

class Renderer : public Component {
 public:
  int sortingOrder = 0;  // draw order among blended renderers, lower first

  // World-space box of what is drawn.
  virtual Bounds bounds() const = 0;
  // Seen by at least one enabled camera in the last visibility pass (step 7).
  bool isVisible() const { return visible_; }

  void OnDisable() override;

 protected:
  void EngineDetach() override;
  void EngineLive(bool live) override;

 private:
  friend class VisibilitySystem;
  bool visible_ = false;
  // The last view test: its box, layer and views, and what it found.
  Bounds testedBox_{};
  std::uint64_t testedViews_ = 0;
  int testedLayer_ = 0;
  bool testedSeen_ = false;
};

// Draws the MeshFilter on the same object; without one it draws nothing and its bounds are the
// point at the object's position.
class MeshRenderer : public Renderer {
 public:
  std::shared_ptr<Material> sharedMaterial;

  Material* material() const { return sharedMaterial.get(); }
  // The MeshFilter on the same object, looked up again only after the world's structure changed.
  const MeshFilter* filter() const;
  Bounds bounds() const override;

 private:
  friend class VisibilitySystem;
  mutable const MeshFilter* filter_ = nullptr;
  mutable std::uint64_t filterVersion_ = 0;
  CachedWorldBounds bounds_;
  // The world box of f's mesh under t, or the point at t's position without a mesh to draw.
  static const Bounds& BoundsOf(const CachedWorldBounds& cache, const Transform& t, const MeshFilter* f) {
    const bool point = !f || f->mesh().vertexCount() == 0;
    return cache.Get(t, point ? Bounds{} : f->mesh().bounds(), point);
  }
};

// A rectangle of texture: size in world units at scale 1, pivot as a fraction of the size.
// (Named apart from the UI's Sprite: both live in namespace engine.)
struct SpriteAsset {
  std::string name;
  std::string texturePath;
  Vector2 size{1, 1};
  Vector2 pivot{0.5f, 0.5f};
  // Local-space box of the sprite (thin in Z).
  Bounds bounds() const;
};

// Draws a sprite in the object's XY plane, tinted by color.
class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<const SpriteAsset> sprite;
  Color color = colors::white;
  bool flipX = false, flipY = false;
  std::shared_ptr<Material> sharedMaterial;  // optional; the backend's sprite shader otherwise

  Bounds bounds() const override;

 private:
  CachedWorldBounds bounds_;
};

}  // namespace engine
