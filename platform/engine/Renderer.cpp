/*
 * Passes a renderer's disabling, detaching and live state on to its world's visibility, and works
 * out the bounds of meshes and sprites.
 */
#include "platform/engine/Renderer.h"

#include "platform/engine/Visibility.h"
#include "platform/engine/World.h"

namespace engine {

void Renderer::OnDisable() { world().visibility().RendererSwitchedOff(*this); }
void Renderer::EngineDetach() { world().visibility().Unregister(*this); }
void Renderer::EngineLive(bool live) { world().visibility().SetLive(*this, live); }

const MeshFilter* MeshRenderer::filter() const {
  const std::uint64_t version = world().structureVersion();
  // Searches again only after the world's structure version changes; a missing filter is
  // remembered too.
  if (filterVersion_ != version) {
    filter_ = GetComponent<MeshFilter>();
    filterVersion_ = version;
  }
  return filter_;
}

Bounds MeshRenderer::bounds() const { return BoundsOf(bounds_, transform(), filter()); }

Bounds SpriteAsset::bounds() const {
  // Size 2 by 4 with pivot 0.5, 0.5 spans (-1, -2) to (1, 2).
  const Vector3 lo{-pivot.x * size.x, -pivot.y * size.y, 0};
  return {lo, lo + Vector3{size.x, size.y, 0}};
}

Bounds SpriteRenderer::bounds() const {
  const bool point = !sprite;
  const Bounds local = point ? Bounds{} : sprite->bounds();
  return bounds_.Get(transform(), local, point);
}

}  // namespace engine
