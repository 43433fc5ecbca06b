#pragma once
// Keeps a panel whole on every window shape. The component sits on a frame (a RectTransform of
// the panel's authored size, centred in its parent): it picks the portrait or the landscape
// arrangement by the shape of the space the parent gives, moves the listed widgets to their
// places in that arrangement, and scales the frame down as a whole until it fits inside a safe
// margin. It re-lays the panel whenever that space changes (a resized window), so any panel,
// card or column can use it: a frame with no places is a card scaled to fit. A strip the ads
// take along the bottom edge (ReserveBottom) is left out of the space, so no panel's button
// lies under a banner.
#include <optional>
#include <vector>

#include "platform/engine/Canvas.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace scenes {

class PanelLayout : public engine::Component {
 public:
  struct Place {
    engine::Ref<engine::RectTransform> rect;
    engine::Vector2 portrait{0}, landscape{0};  // anchored positions in each arrangement
  };
  engine::Vector2 portraitSize{720, 1280};  // the frame's size in reference units
  engine::Vector2 landscapeSize{1280, 720};
  float margin = 24;  // reference units kept free at every edge of the parent
  std::vector<Place> places;

  // Lays the frame out as a card: the same size in both arrangements.
  PanelLayout& Card(engine::Vector2 size);
  // Lists rect, keeping its current position for portrait.
  PanelLayout& Move(engine::RectTransform& rect, engine::Vector2 landscape);
  bool landscape() const { return landscape_; }

  void OnEnable() override { Apply(); }
  void LateUpdate() override;
  // Lays the panel out for the space its parent gives now.
  void Apply();

  // Screen pixels along the bottom edge that panels keep clear of (a banner ad's strip; 0 none).
  static void ReserveBottom(float pixels) { reservedBottom_ = pixels; }
  static float reservedBottom() { return reservedBottom_; }

 private:
  static inline float reservedBottom_ = 0;
  engine::Vector2 laidFor_{-1};
  float laidReserve_ = -1;
  std::optional<engine::Vector2> authoredPosition_;
  bool landscape_ = false;
};

// A centred frame named name under parent with a layout on it.
PanelLayout& MakeFrame(const char* name, engine::Transform* parent, engine::Vector2 portraitSize,
                       engine::Vector2 landscapeSize);

}  // namespace scenes
