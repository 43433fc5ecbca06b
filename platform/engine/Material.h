#pragma once
// Materials of the rendering model: a shader kind the window backend knows how to draw, named
// colour properties and an optional texture. Renderers share them through shared_ptr, so a
// colour set on one is seen by every renderer that uses it.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace engine {

enum class ShaderKind {
  Lit,             // lit by the scene light, "_Color" times texture
  Unlit,           // "_Color" times texture, no lighting
  VertexAlphaLit,  // lit; the surface shows through each vertex colour's alpha (blended)
  Sprite,          // sprite texture times the renderer's colour, blended
  Sky,             // background gradient from "_Color1" (top) to "_Color2" (bottom)
};
const char* ShaderKindName(ShaderKind kind);

class Material {
 public:
  // Starts with the shader's colour properties: "_Color" white, or for Sky "_Color1" and "_Color2".
  explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit);

  std::string name;
  ShaderKind shader;
  std::string texturePath;  // resource path of the main texture, empty for none

  bool HasProperty(std::string_view property) const;
  // The colour under property; transparent black when the material has no such property.
  Color GetColor(std::string_view property) const;
  // Sets (or adds) a colour property.
  void SetColor(std::string_view property, const Color& value);
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& value) { SetColor("_Color", value); }

  // Bumped by every change a renderer would have to upload.
  std::uint64_t version() const { return version_; }

 private:
  std::vector<std::pair<std::string, Color>> colors_;
  std::uint64_t version_ = 0;
};

}  // namespace engine
