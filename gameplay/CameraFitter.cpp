#include "gameplay/CameraFitter.h"

#include <algorithm>
#include <cmath>

#include "gameplay/Spawner.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

namespace gameplay {

namespace {

// Normalised screen coordinates (-1 .. 1) of a world point.
engine::Vector2 Ndc(const engine::Camera& cam, const engine::Vector3& p) {
  const engine::Vector3 s = cam.WorldToScreenPoint(p);
  return {s.x / cam.pixelWidth() * 2 - 1, s.y / cam.pixelHeight() * 2 - 1};
}

}  // namespace

void CameraFitter::LateUpdate() {
  auto* cam = gameObject().GetComponent<engine::Camera>();
  if (!cam || cam->aspect() == fittedAspect_) return;
  Fit();
  Spawner* spawner = Spawner::Instance();
  if (!spawner || linePlatforms <= 0) return;
  // Laid behind the rear one by one, as recycling lays them; never shortened, as a narrower
  // view only leaves more of the line out of sight.
  for (int need = PlatformsNeeded(spawner->platformLength); linePlatforms < need; ++linePlatforms)
    spawner->NewPlatform();
}

int CameraFitter::PlatformsNeeded(float platformLength) const {
  const float halfSpan = VisibleHalfSpan(beltBottom, beltTop, target.z - beltDepth * 0.5f, target.z + beltDepth * 0.5f);
  return PlatformsToFill(halfSpan, platformLength);
}

void CameraFitter::Fit() {
  auto* cam = gameObject().GetComponent<engine::Camera>();
  if (!cam || cam->orthographic) return;
  fittedAspect_ = cam->aspect();
  engine::Transform& t = transform();
  const engine::Vector3 forward = t.forward();
  float yLo = target.y, yHi = target.y;
  for (const auto& p : keepInView) {
    yLo = std::min(yLo, p.y);
    yHi = std::max(yHi, p.y);
  }
  const float bandMid = (bandBottom + bandTop) * 0.5f, bandHeight = bandTop - bandBottom;
  auto place = [&](float distance, float pivotY) {
    t.SetLocalPosition(engine::Vector3{target.x, pivotY, target.z} - forward * distance);
  };
  auto verticalSpan = [&](float& lo, float& hi) {
    lo = 1e9f;
    hi = -1e9f;
    for (const auto& p : keepInView) {
      const float y = Ndc(*cam, p).y;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
  };
  // At a distance, the pivot height that centres keepInView in the band: raising the camera
  // moves everything down the screen, so the centre falls as the pivot rises.
  auto centre = [&](float distance) {
    float a = yLo, b = yHi;
    for (int i = 0; i < 40; ++i) {
      const float m = (a + b) * 0.5f;
      place(distance, m);
      float lo, hi;
      verticalSpan(lo, hi);
      ((lo + hi) * 0.5f > bandMid ? a : b) = m;
    }
    place(distance, (a + b) * 0.5f);
  };
  auto fits = [&](float distance) {
    centre(distance);
    float lo = 0, hi = 0;
    if (!keepInView.empty()) verticalSpan(lo, hi);
    const float edge = Ndc(*cam, {target.x + beltHalfSpan, beltTop, target.z}).x;
    return hi - lo <= bandHeight && edge <= 1.0f;
  };
  // The nearest distance that fits: moving away only shrinks what is seen.
  float nearD = 0.5f, farD = 200.0f;
  for (int i = 0; i < 40; ++i) {
    const float m = (nearD + farD) * 0.5f;
    (fits(m) ? farD : nearD) = m;
  }
  centre(farD);
}

float CameraFitter::VisibleHalfSpan(float y0, float y1, float z0, float z1) const {
  auto* cam = gameObject().GetComponent<engine::Camera>();
  if (!cam) return 0;
  const engine::Vector3 eye = transform().position(), forward = transform().forward();
  const float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f) * cam->aspect();
  // The camera neither yaws nor rolls, so a side plane's reach grows with depth alone.
  float depth = 0;
  for (float y : {y0, y1})
    for (float z : {z0, z1}) depth = std::max(depth, glm::dot(engine::Vector3{target.x, y, z} - eye, forward));
  return depth * tanHalf;
}

int CameraFitter::PlatformsToFill(float halfSpan, float platformLength) {
  if (platformLength <= 0 || !(halfSpan >= 0)) return 2;
  const float r = halfSpan / platformLength;  // in platforms; a platform is one long
  // A front platform is leaving once it is wholly past r; by then the rear one, a seen line's
  // length behind it, must still cover the left edge. A frame's travel is the margin.
  constexpr float kMargin = 0.2f;
  for (int k = 1; 2 * k < kMaxLinePlatforms; ++k) {
    int seen = k;  // the rear half, 0 down to -(k - 1) - 1, lies at or left of the middle
    for (int j = 0; j < k; ++j) seen += j - 0.5f < r;  // front half: 0 .. k - 1
    const bool coversRightAtStart = k - 0.5f >= r;
    if (seen >= 2 * r + 1 + kMargin && coversRightAtStart) return 2 * k;
  }
  return kMaxLinePlatforms;
}

}  // namespace gameplay
