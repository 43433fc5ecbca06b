#pragma once
// Routes pointer input to the UI (frame step 1) and gives the UI's draw order.
//
// Draw order: canvases by sorting order (equal orders by creation), and inside a canvas the
// hierarchy in depth-first order, a parent before its children and later siblings on top.
// A press goes to the topmost active widget under the pointer that takes presses: a raycast
// target graphic, a button, slider or toggle, or a full-screen PointerArea. From the widget hit,
// the press climbs to the nearest pointer handler on it or its parents (a button's label presses
// the button); if that handler is not interactable, or there is none, the press is swallowed
// there. A release goes to the handler that got the press: a button or toggle released while
// the pointer is still over it is clicked. A press held by a key (PointerEvent::key) reaches a
// full-screen area only; any other widget on top swallows it. Widgets outside any canvas are
// neither drawn nor hit, except a PointerArea, which then lies below every canvas.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace engine {

class Canvas;
class Component;
class PointerHandler;
class World;
struct PointerEvent;

class UiSystem {
 public:
  // Frame step 1: consumes engine::Input's queued pointer events, in order.
  void Step(World& world);
  // Handles one pointer event now (Step calls this for each queued event).
  void HandlePointer(World& world, const PointerEvent& event);

  // A scripted click: the first active object of that name with an active button (or, failing
  // that, toggle) is clicked as if pressed and released on it. Returns whether it clicked; a
  // missing or non-interactable widget is reported as a warning.
  bool Click(std::string_view objectName);
  bool Click(World& world, std::string_view objectName);
  // The back key (Escape): clicks the topmost active, usable button whose object name says back,
  // close or pause; with none on screen it does nothing.
  void Back(World& world);

  // Every active, enabled UI component in draw order (first drawn first): canvases' content
  // only. One list serves input, hit tests and drawing: it is rebuilt only when the world's
  // structure or a canvas's sorting order changed since it was built.
  const std::vector<Component*>& DrawList(World& world);
  // Canvases in draw order (the same cache as DrawList).
  const std::vector<Canvas*>& Canvases(World& world);
  // The handler a press at position would reach now, or null (swallowed or nothing there).
  PointerHandler* HandlerAt(World& world, Vector2 position);

  // The handler holding the current press, or null.
  PointerHandler* pressed() const;

 private:
  Ref<PointerHandler> pressed_;
  std::vector<Canvas*> canvases_;
  std::vector<int> canvasOrders_;  // their sorting orders when the lists were built
  std::vector<Component*> drawList_;
  Component* looseArea_ = nullptr;  // the topmost active pointer area outside every canvas
  std::uint64_t builtVersion_ = 0;
  const World* builtFor_ = nullptr;

  void Refresh(World& world);

  // The topmost widget hit at position, and the handler its press would reach.
  Component* TopmostAt(World& world, Vector2 position, PointerHandler** handler);
};

}  // namespace engine
