/*
 * Builds view and projection matrices from a camera's transform and lens settings, and derives
 * culling planes and screen conversions from their product. Matrices are rebuilt on each call, so
 * a changed field, transform or screen size counts from the next call on.
 */
#include "platform/engine/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Visibility.h"
#include "platform/engine/World.h"

namespace engine {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // Rows of the clip matrix (glm is column-major: m[col][row]).
  auto row = [&m](int r) { return Vector4{m[0][r], m[1][r], m[2][r], m[3][r]}; };
  const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  // A point is inside when x, y and z lie between -w and w in clip space. For the left plane, -w
  // <= x becomes dot(r3 + r0, p) >= 0. The near plane assumes clip depth from -1 to 1, as
  // ScreenPointToRay does.
  f.planes[0] = r3 + r0;  // left
  f.planes[1] = r3 - r0;  // right
  f.planes[2] = r3 + r1;  // bottom
  f.planes[3] = r3 - r1;  // top
  f.planes[4] = r3 + r2;  // near
  f.planes[5] = r3 - r2;  // far
  for (Vector4& p : f.planes) {
    const float len = glm::length(Vector3(p));
    // Makes the plane value a distance in world units without changing its sign; a zero normal is
    // left alone.
    if (len > 0) p /= len;
  }
  return f;
}

// False only when the whole box is behind one plane. A box outside near a corner of the frustum
// can still pass, so true means possibly visible.
bool Frustum::Intersects(const Bounds& box) const {
  for (const Vector4& p : planes) {
    // The box corner furthest along the plane's normal.
    const Vector3 v{p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                    p.z >= 0 ? box.max.z : box.min.z};
    if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
  }
  return true;
}

// At least 1, since aspect and the screen conversions divide by these sizes.
int Camera::pixelWidth() const { return Screen::width() > 0 ? Screen::width() : 1; }
int Camera::pixelHeight() const { return Screen::height() > 0 ? Screen::height() : 1; }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  const glm::mat4 camToWorld = glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  // The flip comes after the inverse: a point 5 in front of the camera has local z 5 and view z
  // -5. The object's scale is left out.
  return glm::scale(glm::mat4(1), Vector3{1, 1, -1}) * glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
  const float n = nearClipPlane, f = farClipPlane > nearClipPlane ? farClipPlane : nearClipPlane + 1e-3f;
  if (orthographic) {
    // Size 5 at aspect 2 shows 20 by 10 units.
    const float h = orthographicSize, w = orthographicSize * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect(), n > 0 ? n : 1e-3f, f);
}

Frustum Camera::frustum() const { return Frustum::FromMatrix(projectionMatrix() * worldToCameraMatrix()); }

bool Camera::Sees(const Bounds& box, int layer) const {
  // A layer outside 0 to 31 skips the mask test. With mask 8, layer 3 is seen (8 >> 3 is 1) and
  // layer 4 is not.
  if (layer >= 0 && layer < 32 && !((static_cast<unsigned>(cullingMask) >> layer) & 1u)) return false;
  return frustum().Intersects(box);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const glm::vec4 clip = projectionMatrix() * worldToCameraMatrix() * glm::vec4(world, 1);
  // In perspective, w is 0 for a point level with the camera, and negative behind it, where x and
  // y come out mirrored; a negative z tells the caller so.
  const float w = clip.w != 0 ? clip.w : 1e-12f;
  const float x = (clip.x / w * 0.5f + 0.5f) * pixelWidth();
  const float y = (clip.y / w * 0.5f + 0.5f) * pixelHeight();
  const float z = glm::dot(world - transform().position(), transform().forward());
  return {x, y, z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const Ray r = ScreenPointToRay(screen);
  // The ray starts on the near plane; walk to distance z along the camera's forward axis.
  const Vector3 fwd = transform().forward();
  const float along = glm::dot(r.direction, fwd);
  // A slanted ray gains less forward distance per step: with 10 still to go and along 0.5, it
  // walks 20.
  const float fromNear = screen.z - glm::dot(r.origin - transform().position(), fwd);
  return along != 0 ? r.GetPoint(fromNear / along) : r.origin;
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  const glm::mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  const float nx = screen.x / pixelWidth() * 2 - 1;
  const float ny = screen.y / pixelHeight() * 2 - 1;
  glm::vec4 nearP = inv * glm::vec4(nx, ny, -1, 1);
  glm::vec4 farP = inv * glm::vec4(nx, ny, 1, 1);
  // Dividing by w undoes the perspective; without it the points would not be in world space.
  nearP /= nearP.w;
  farP /= farP.w;
  return Ray(Vector3(nearP), Vector3(farP - nearP));
}

Camera* Camera::main() { return World::Current().visibility().mainCamera(); }

void Camera::EngineAttach() { world().visibility().Register(*this); }
void Camera::EngineDetach() { world().visibility().Unregister(*this); }

}  // namespace engine
