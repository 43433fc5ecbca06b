#pragma once
// What a stack of full-window translucent layers (a dialogue's shade, the fader) does to every
// colour under it: c → c × scale + offset. Blending a colour over another commutes with such a
// map, so a shader that applies it to what it draws paints the same picture as the layers laid
// on top, without shading the whole window once per layer.
#include "platform/engine/MathUtil.h"
#include "platform/sdl/Gl.h"

namespace sdl {

struct ColorMap {
  float scale = 1;
  engine::Vector3 offset{0};

  // This map applied after a layer of colour c at alpha a: c·a + x·(1 − a), then this.
  ColorMap Under(engine::Color c) const {
    return {scale * (1 - c.a), offset + scale * c.a * engine::Vector3{c.r, c.g, c.b}};
  }
  engine::Color operator()(engine::Color c) const {
    return {c.r * scale + offset.x, c.g * scale + offset.y, c.b * scale + offset.z, c.a};
  }
  // Sets a shader's vec4 uMap, which it applies as rgb × uMap.a + uMap.rgb.
  void SetUniform(GLint location) const { glUniform4f(location, offset.x, offset.y, offset.z, scale); }
};

}  // namespace sdl
