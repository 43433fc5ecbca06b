#pragma once
// The washers the player can choose, each a model made in code from a few shaped parts (boxes
// and surfaces of revolution) in its own colours. A model stands in the washer's own frame: the
// casing up to y = 0.65 (the layout's washer top), the brush down to about y = -1, at most 0.5
// wide along the belt so it never covers the neighbouring plates.
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace scenes {

// The washer models in selection order (index i is washer i on the panel and in play).
const std::vector<std::string>& WasherModelNames();

// Builds model index under parent as an object named after the model, with its parts as
// children (renderers only: no colliders, no components of play). Returns the model's root.
engine::GameObject& BuildWasherModel(int index, engine::Transform* parent);

}  // namespace scenes
