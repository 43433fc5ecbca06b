/*
 * Splits the two meshes once, in Start, then deforms and colours them from Update. A frame's data
 * runs from the pointer ray to a hit triangle index, to three corner positions, and then to
 * SimilarPoints, which finds the vertices to move by position, not by index. The split must come
 * before changed is sized, because changed is indexed by split vertex. colors_ and vertices_ are
 * scratch buffers overwritten from the mesh before use. The probe at the end shares point and temp
 * with the class but needs neither Start nor a mesh.
 */
#include "tools/meshtool/ExampleClass.h"

#include <charconv>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/DebugLines.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Transform.h"

namespace meshtool {

using engine::Color;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr Color kOutline{1, 0, 0, 1};

std::string Shortest(float x) {
  char buf[32];
  // Without a format argument, to_chars writes the fewest digits that read back as the same float,
  // which fits well within 32 characters.
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

}  // namespace

// --- Set-up -------------------------------------------------------------------------------

void ExampleClass::NoSharedVertex(Mesh& mesh) {
  const std::vector<int> t = mesh.triangles();
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& uv = mesh.uv();
  // Missing normals stay an empty array, whereas missing texture coordinates become zeros. As an
  // example, triangles {0,1,2, 0,2,3} over 4 vertices give 6 entries, copied from v0 v1 v2 v0 v2
  // v3.
  std::vector<Vector3> vertices(t.size()), normals(n.empty() ? 0 : t.size());
  std::vector<Vector2> uvs(t.size(), Vector2{0});
  for (std::size_t i = 0; i < t.size(); ++i) {
    vertices[i] = v[t[i]];
    if (!n.empty()) normals[i] = n[t[i]];
    if (!uv.empty()) uvs[i] = uv[t[i]];
  }
  std::vector<int> order(t.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Cleared first: the old triangles need not fit the new vertex count, nor the new ones the old.
  mesh.Clear();
  mesh.SetVertices(vertices);
  mesh.SetNormals(normals);
  mesh.SetUVs(uvs);
  mesh.SetTriangles(order);
}

void ExampleClass::ColorMesh(Mesh& mesh) {
  // Sized to this mesh, so the buffer changes length when the two meshes differ.
  colors_.assign(mesh.vertices().size(), startColor);
  mesh.SetColors(colors_);
}

void ExampleClass::ChangeColor() {
  if (bigMeshFilter) ColorMesh(bigMeshFilter->mesh());
  if (meshFilter) ColorMesh(meshFilter->mesh());
}

// A missing camera is logged but the meshes are still split and coloured. A missing meshFilter
// ends the set-up, and changed stays empty.
void ExampleClass::Start() {
  cam = GetComponent<engine::Camera>();
  if (!cam) engine::Debug::LogError("ExampleClass on '" + gameObject().name + "' needs a Camera on the same object");
  if (!meshFilter) {
    engine::Debug::LogError("ExampleClass on '" + gameObject().name + "' has no meshFilter to deform");
    return;
  }
  NoSharedVertex(meshFilter->mesh());
  if (bigMeshFilter) {
    NoSharedVertex(bigMeshFilter->mesh());
    // Colours are handed over index by index, so equal counts after the split are the condition
    // for following.
    bigMeshFollows_ = bigMeshFilter->mesh().vertexCount() == meshFilter->mesh().vertexCount();
    if (!bigMeshFollows_)
      engine::Debug::LogWarning(
          "ExampleClass: bigMeshFilter has " + std::to_string(bigMeshFilter->mesh().vertexCount()) +
          " vertices after the split and meshFilter " + std::to_string(meshFilter->mesh().vertexCount()) +
          ": it keeps startColor and does not follow the colours");
  }
  ChangeColor();
  meshFilter->mesh().GetVertices(verticesStart);
  changed.assign(verticesStart.size(), false);
}

// --- Every frame --------------------------------------------------------------------------

int ExampleClass::SimilarPoints(const Vector3& p) {
  // Exact comparison works because the split copies positions bit for bit and coinciding copies
  // are scaled alike, so they still coincide afterwards and the surface stays closed. A corner
  // where six triangles meet moves six vertices. p must not refer into vertices_, which is
  // rewritten here.
  Mesh& mesh = meshFilter->mesh();
  mesh.GetVertices(vertices_);
  int moved = 0;
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    // With scaleFactor 2, a vertex at (0,1,0) goes to (0,2,0). Picked again there, it is already
    // marked and stays put.
    if (vertices_[i] != p || i >= changed.size() || changed[i]) continue;
    changed[i] = true;
    vertices_[i] *= scaleFactor;
    ++moved;
  }
  // Nothing moved leaves the mesh exactly as it was: skip the re-assignment and its upload.
  if (moved > 0) {
    mesh.SetVertices(vertices_);
    mesh.RecalculateNormals();
  }
  return moved;
}

void ExampleClass::Update() {
  // Reset before the early returns, so a frame without a pick reports 0.
  movedLastFrame_ = 0;
  if (!cam || !meshFilter) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(cam->ScreenPointToRay(engine::Input::mousePosition()), hit)) return;
  const auto* collider = dynamic_cast<const engine::MeshCollider*>(hit.collider);
  if (!collider || !collider->mesh()) return;

  Mesh& mesh = meshFilter->mesh();
  const auto& triangles = mesh.triangles();
  // The index is taken in meshFilter's triangles: a hit on another mesh's triangle it lacks is
  // no pick.
  if (hit.triangleIndex < 0 || static_cast<std::size_t>(hit.triangleIndex) * 3 + 2 >= triangles.size()) return;
  if (mesh.colors().empty()) ChangeColor();
  mesh.GetColors(colors_);
  const std::size_t first = static_cast<std::size_t>(hit.triangleIndex) * 3;
  const auto& v = mesh.vertices();
  // Copied by value because SimilarPoints replaces the mesh's vertices. point and the outline
  // therefore use the positions from before this frame's push.
  const Vector3 corners[3] = {v[triangles[first]], v[triangles[first + 1]], v[triangles[first + 2]]};

  for (const Vector3& p : corners) movedLastFrame_ += SimilarPoints(p);

  if (addPoint) {
    if (meshTransform) {
      point = meshTransform->TransformPoint(corners[0]);
    } else if (!warnedAboutPoint_) {
      engine::Debug::LogWarning("ExampleClass: addPoint is set but meshTransform is not: point is left as it is");
      warnedAboutPoint_ = true;
    }
  }

  const engine::Transform& t = hit.collider->transform();
  const Vector3 w[3] = {t.TransformPoint(corners[0]), t.TransformPoint(corners[1]), t.TransformPoint(corners[2])};
  engine::Debug::DrawLine(w[0], w[1], kOutline);
  engine::Debug::DrawLine(w[1], w[2], kOutline);
  engine::Debug::DrawLine(w[2], w[0], kOutline);

  if (bigMeshFilter && bigMeshFollows_) bigMeshFilter->mesh().SetColors(colors_);
  mesh.SetColors(colors_);
}

// --- Console probe ------------------------------------------------------------------------

std::string ExampleClass::ProbeLine(const Vector3& q, std::span<const Vector3> temp) {
  const Vector3* lower = nullptr;
  const Vector3* upper = nullptr;
  // z plays no part. For q (2,2) and entries (1,1), (3,5), (5,3), (0,0) the result is MinX=1 and
  // MaxX=3. An entry equal to q in x and y counts on both sides.
  for (const Vector3& e : temp) {
    const float d = std::abs(q.x - e.x);
    // Strictly nearer only, so ties keep the first found.
    if (e.x >= q.x && e.y >= q.y && (!upper || d < std::abs(q.x - upper->x))) upper = &e;
    if (e.x <= q.x && e.y <= q.y && (!lower || d < std::abs(q.x - lower->x))) lower = &e;
  }
  return "MinX=" + (lower ? Shortest(lower->x) : "none") + "  MaxX=" + (upper ? Shortest(upper->x) : "none");
}

bool ExampleClass::IsInLoop(std::span<const Vector3> points) {
  for (const Vector3& q : points) engine::Debug::Log(ProbeLine(q, temp));
  return false;
}

void ExampleClass::CalculateValues() {
  const Vector3 one[1] = {point};
  IsInLoop(one);
}

}  // namespace meshtool
