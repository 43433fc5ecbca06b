/*
 * Names the shader kinds and keeps a material's colours as a short list of name and value pairs,
 * searched in order. SetColor overwrites a match before it would append, so names stay unique and
 * a lookup can stop at the first hit.
 */
#include "platform/engine/Material.h"

namespace engine {

const char* ShaderKindName(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::Lit: return "Lit";
    case ShaderKind::Unlit: return "Unlit";
    case ShaderKind::VertexAlphaLit: return "VertexAlphaLit";
    case ShaderKind::Sprite: return "Sprite";
    case ShaderKind::Sky: return "Sky";
  }
  return "Unknown";
}

Material::Material(std::string n, ShaderKind s) : name(std::move(n)), shader(s) {
  if (shader == ShaderKind::Sky) {
    colors_.emplace_back("_Color1", Color{0.45f, 0.7f, 0.95f, 1});
    colors_.emplace_back("_Color2", Color{0.85f, 0.93f, 1, 1});
  } else {
    colors_.emplace_back("_Color", colors::white);
  }
}

bool Material::HasProperty(std::string_view property) const {
  for (const auto& [key, value] : colors_)
    if (key == property) return true;
  return false;
}

Color Material::GetColor(std::string_view property) const {
  for (const auto& [key, value] : colors_)
    if (key == property) return value;
  return colors::clear;
}

void Material::SetColor(std::string_view property, const Color& value) {
  // Counts every call, even one that sets the colour already there, so setting colours needlessly
  // each frame looks like a change each time.
  ++version_;
  for (auto& [key, v] : colors_)
    if (key == property) {
      v = value;
      return;
    }
  colors_.emplace_back(std::string(property), value);
}

}  // namespace engine
