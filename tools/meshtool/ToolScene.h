#pragma once
// The tool's own scene: a camera carrying ExampleClass, a small icosphere to deform (with a mesh
// collider) and a big icosphere of the same topology behind it that takes the same colours (with
// a box collider, which the tool ignores: pointing at it picks nothing).
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Renderer.h"
#include "tools/meshtool/ExampleClass.h"
#include "tools/meshtool/ScriptedPointer.h"

namespace meshtool {

struct ToolScene {
  engine::Camera* camera = nullptr;
  ExampleClass* tool = nullptr;
  engine::MeshFilter* mesh = nullptr;
  engine::MeshFilter* bigMesh = nullptr;
  ScriptedPointer* pointer = nullptr;
};

// A unit-radius icosphere: the icosahedron with each triangle cut in four `subdivisions` times,
// corners shared, triangles facing outwards, smooth normals.
engine::Mesh Icosphere(int subdivisions, float radius = 1);

// Builds the scene in the current world; picks are the pointer positions of the first frames.
ToolScene BuildToolScene(std::vector<engine::Vector2> picks = {});

}  // namespace meshtool
