#pragma once
// A camera of the rendering model: perspective or orthographic, looking along its object's +Z
// with +Y up. Screen points are in pixels with the origin at the bottom left (as Input reports
// the pointer) and z the distance in front of the camera; the aspect follows Screen's size.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Physics.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Six inward-facing planes (xyz normal, w offset): a point p is inside when dot(n, p) + w >= 0.
struct Frustum {
  Vector4 planes[6];
  static Frustum FromMatrix(const glm::mat4& viewProjection);
  bool Intersects(const Bounds& box) const;
};

class Camera : public Component {
 public:
  bool orthographic = false;
  float fieldOfView = 60;      // vertical, degrees
  float orthographicSize = 5;  // half the visible height, world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  float depth = 0;       // cameras draw in increasing depth
  int cullingMask = -1;  // layers this camera sees

  float aspect() const;  // Screen width / height
  int pixelWidth() const;
  int pixelHeight() const;

  // View matrix (OpenGL convention: the camera looks down -Z in view space).
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 projectionMatrix() const;
  Frustum frustum() const;
  // Inside the view volume and on a layer this camera draws.
  bool Sees(const Bounds& worldBox, int layer) const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // The point at screen (x, y) and distance z in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // From the near plane through screen point (x, y); z is ignored.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0)); }

  // The first enabled camera on an active object tagged "MainCamera", in creation order; or null.
  static Camera* main();

 protected:
  void EngineAttach() override;
  void EngineDetach() override;
};

}  // namespace engine
