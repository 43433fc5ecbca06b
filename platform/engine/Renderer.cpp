#include "platform/engine/Renderer.h"

#include "platform/engine/Visibility.h"
#include "platform/engine/World.h"

namespace engine {

void Renderer::OnDisable() { world().visibility().RendererSwitchedOff(*this); }
void Renderer::EngineAttach() { world().visibility().Register(*this); }
void Renderer::EngineDetach() { world().visibility().Unregister(*this); }

const MeshFilter* MeshRenderer::filter() const {
  const std::uint64_t version = world().structureVersion();
  if (filterVersion_ != version) {
    filter_ = GetComponent<MeshFilter>();
    filterVersion_ = version;
  }
  return filter_;
}

Bounds MeshRenderer::bounds() const {
  const glm::mat4 m = transform().localToWorldMatrix();
  const MeshFilter* f = filter();
  if (!f || f->mesh().vertexCount() == 0) {
    const Vector3 p = Vector3(m[3]);
    return {p, p};
  }
  return f->mesh().bounds().Transformed(m);
}

Bounds SpriteAsset::bounds() const {
  const Vector3 lo{-pivot.x * size.x, -pivot.y * size.y, 0};
  return {lo, lo + Vector3{size.x, size.y, 0}};
}

Bounds SpriteRenderer::bounds() const {
  const glm::mat4 m = transform().localToWorldMatrix();
  if (!sprite) {
    const Vector3 p = Vector3(m[3]);
    return {p, p};
  }
  return sprite->bounds().Transformed(m);
}

}  // namespace engine
