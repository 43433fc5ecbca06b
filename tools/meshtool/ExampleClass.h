#pragma once
// A development tool for trying out mesh deformation and vertex colouring under the pointer. Put
// on a camera object: in its first frame it splits meshFilter's and bigMeshFilter's meshes so that
// no vertex is shared between triangles and colours both with startColor; then, every frame, the
// triangle under the pointer has its corners pushed out from the mesh's local origin (each vertex
// once) and is outlined in red for that frame. CalculateValues prints, on the console, the nearest
// reference points in temp around point.
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Object.h"
#include "platform/engine/Renderer.h"

namespace meshtool {

class ExampleClass : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;                // found on this object in the first frame
  engine::Ref<engine::Transform> meshTransform;   // brings the picked corner into world space
  engine::Ref<engine::MeshFilter> meshFilter;     // the mesh deformed and coloured
  engine::Ref<engine::MeshFilter> bigMeshFilter;  // split likewise; receives the same colours
  std::vector<engine::Vector3> verticesStart;     // meshFilter's positions after the split
  std::vector<bool> changed;                      // per vertex: already pushed out
  engine::Color startColor = engine::colors::white;
  float scaleFactor = 2;
  engine::Vector3 point{0};  // last picked corner in world space (with addPoint); the probe's input
  bool addPoint = false;
  std::vector<engine::Vector3> temp;  // reference points of the console probe

  void Start() override;
  void Update() override;

  // Runs the console probe on point.
  void CalculateValues();
  // Prints the probe's line for each of points; always false.
  bool IsInLoop(std::span<const engine::Vector3> points);
  // Colours both meshes with startColor.
  void ChangeColor();
  // Pushes out, once each, every vertex of meshFilter's mesh at exactly p, then recomputes the
  // normals. Returns how many vertices moved.
  int SimilarPoints(const engine::Vector3& p);

  // Vertices pushed out by the last frame's pick (0 when nothing was picked).
  int movedLastFrame() const { return movedLastFrame_; }

  // Gives every triangle corner a vertex of its own: entry i of the new positions, normals and
  // texture coordinates (zeros when the mesh has none) is the old entry at triangles[i], and the
  // triangle list becomes 0, 1, ..., n-1. Coinciding corners keep identical positions.
  static void NoSharedVertex(engine::Mesh& mesh);
  // "MinX=<x>  MaxX=<x>": the x of the entry of temp at or below q in x and y nearest to q in x,
  // then of the one at or above; "none" for a side without entries. Numbers in shortest form.
  static std::string ProbeLine(const engine::Vector3& q, std::span<const engine::Vector3> temp);

 private:
  std::vector<engine::Vector3> vertices_;  // working copies, reused each frame
  std::vector<engine::Color> colors_;
  int movedLastFrame_ = 0;
  bool bigMeshFollows_ = false;  // bigMeshFilter has as many vertices as meshFilter
  bool warnedAboutPoint_ = false;

  void ColorMesh(engine::Mesh& mesh);
};

}  // namespace meshtool
