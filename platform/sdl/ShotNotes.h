#pragma once
// What a screenshot shows, for the trace line written with it: the UI widgets drawn (their
// object paths, kinds, texts and screen rectangles, and for a label the box its letters were
// drawn in and its text as laid out) and the visible renderers (paths, materials
// and their colours, world positions and screen rectangles through the main camera). Rectangles are in the PNG's
// pixels, [x, y, width, height] from its top-left corner, so a reader can look at those pixels.
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace sdl {

class UiRenderer;

// "Root/Child/Object": the names from the top of the hierarchy down.
std::string ObjectPath(const engine::GameObject& object);
// Widgets in draw order; with ui, the one that drew the frame, labels say how they were set.
nlohmann::ordered_json DescribeWidgets(engine::World& world, int width, int height, const UiRenderer* ui = nullptr);
// Renderers seen by the main camera, in creation order.
nlohmann::ordered_json DescribeRenderers(engine::World& world, int width, int height);

}  // namespace sdl
