#pragma once
// Fits the main camera to the screen's shape. The camera keeps its rotation and field of view and
// moves along its view axis: far enough that the belt shows at least beltHalfSpan either side of
// the target on every screen, and that the points of keepInView fit the vertical band of the
// screen left free by the HUD. A narrow (portrait) screen is bound by the belt's span, a wide one
// by the band, so a wide screen shows more belt; PlatformsToFill says how long the line must be.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace gameplay {

class CameraFitter : public engine::Component {
 public:
  engine::Vector3 target{0};  // x and z the view is centred on (the washer's)
  float beltHalfSpan = 2.4f;  // belt shown either side of target.x, at least
  float beltTop = 0.85f;      // height at which the span is measured
  // Points that must lie in the band (the belt's front edge, the raised washer's top, ...).
  std::vector<engine::Vector3> keepInView;
  float bandBottom = -0.9f;  // the band, in normalised screen height (-1 bottom, 1 top)
  float bandTop = 0.5f;
  // The belt slab's height range and depth, for how much of it is in view.
  float beltBottom = 0.65f;
  float beltDepth = 1.0f;
  // Platforms the conveyor's line holds. A refit that needs a longer line (a window made wider)
  // lays the missing ones at the rear, so the belt stays full.
  int linePlatforms = 0;

  // Refits when the screen's shape has changed since the last fit, and lengthens the line.
  void LateUpdate() override;
  // Places the camera for the current screen.
  void Fit();
  // Half-width of the view, from target.x, at the widest part of the box spanning heights
  // y0..y1 and depths z0..z1 (a box wholly beyond it on either side is out of view).
  float VisibleHalfSpan(float y0, float y1, float z0, float z1) const;
  // The longest line laid: enough for a 4:1 screen. A window dragged to a more extreme shape
  // shows the belt's ends rather than laying (and pooling) platforms without bound.
  static constexpr int kMaxLinePlatforms = 48;
  // Start platforms for a line laid symmetrically about target.x (front at n/2 - 1, rear at
  // -n/2) that stays full while it recycles. Only platforms that have been seen are recycled,
  // so a front one that starts beyond the view does not count towards the line. At most
  // kMaxLinePlatforms.
  static int PlatformsToFill(float halfSpan, float platformLength);
  // Platforms the line needs for the current fit.
  int PlatformsNeeded(float platformLength) const;

 private:
  float fittedAspect_ = 0;
};

}  // namespace gameplay
