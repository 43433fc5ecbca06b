#pragma once
// Meshes of the gameplay content, made in code: boxes, the star, and the plate kinds' dirty and
// clean meshes (the same vertices; the dirty one starts white, the clean one clear).
#include <memory>

#include "platform/engine/Mesh.h"
#include "scenes/PlateShapes.h"

namespace scenes {

// An axis-aligned box of size around center, 24 vertices (flat faces).
std::shared_ptr<engine::Mesh> BoxMesh(const std::string& name, engine::Vector3 size,
                                      engine::Vector3 center = {0, 0, 0});
// A flat five-pointed star in the XY plane, facing -Z, of outer radius r and thickness depth.
std::shared_ptr<engine::Mesh> StarMesh(float r, float depth);
// The mesh of a plate kind (positions, normals, triangles; colours as given).
std::shared_ptr<engine::Mesh> PlateMesh(const PlateShape& shape, const engine::Color& colour);

}  // namespace scenes
