#pragma once
// Cheap type tests for the engine's own component types, which per-frame code looks for (the UI
// draw list, hit tests, physics, visibility). AddComponent<T> works out once which of these types
// T is or derives from and keeps the answer as a bit mask on the component, so As<T> is a mask
// test instead of a dynamic_cast. Other types still use dynamic_cast.
#include <cstdint>
#include <type_traits>

namespace engine {

class AudioSource;
class BoxCollider;
class Button;
class Camera;
class Canvas;
class Collider;
class Graphic;
class Image;
class MeshCollider;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;
class PointerArea;
class PointerHandler;
class RawImage;
class RectTransform;
class Renderer;
class Rigidbody;
class Selectable;
class Slider;
class SpriteRenderer;
class Text;
class Toggle;

namespace kinds {
template <class... Ts> struct List {};
using All = List<AudioSource, BoxCollider, Button, Camera, Canvas, Collider, Graphic, Image, MeshCollider, MeshFilter,
                 MeshRenderer, ParticleSystem, PointerArea, PointerHandler, RawImage, RectTransform, Renderer,
                 Rigidbody, Selectable, Slider, SpriteRenderer, Text, Toggle>;

// Bases may be incomplete here: only T must be complete.
template <class T, class... Ts> constexpr std::uint32_t MaskOf(List<Ts...>) {
  std::uint32_t mask = 0, bit = 1;
  ((mask |= std::is_base_of_v<Ts, T> ? bit : 0u, bit <<= 1), ...);
  return mask;
}
template <class T, class... Ts> constexpr std::uint32_t BitOf(List<Ts...>) {
  std::uint32_t result = 0, bit = 1;
  ((result |= std::is_same_v<Ts, T> ? bit : 0u, bit <<= 1), ...);
  return result;
}
}  // namespace kinds

// Whether T is one of the types with a kind bit.
template <class T> inline constexpr bool kHasKind = kinds::BitOf<std::remove_cv_t<T>>(kinds::All{}) != 0;
// The kind bits of a component of complete type T.
template <class T> constexpr std::uint32_t KindsOf() { return kinds::MaskOf<T>(kinds::All{}); }
template <class T> inline constexpr std::uint32_t kKindBit = kinds::BitOf<std::remove_cv_t<T>>(kinds::All{});

}  // namespace engine
