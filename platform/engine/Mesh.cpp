/*
 * Holds a mesh's vertex attributes, triangle indices and bounds, with counters that mark changes.
 * Normals, colours and UVs are each either empty or as long as the vertex list, and each index
 * names an existing vertex; the setters check this before changing anything and throw SetupError
 * otherwise. A new mesh is therefore filled with vertices first, then triangles and attributes.
 * The id belongs to the object and is never copied, while the versions follow the contents.
 */
#include "platform/engine/Mesh.h"

#include <algorithm>
#include <atomic>
#include <type_traits>

#include "platform/engine/Check.h"

namespace engine {

namespace {
// Atomic, so meshes made on different threads still get distinct ids.
std::atomic<std::uint64_t> g_nextMeshId{1};
}

Mesh::Mesh() : id_(g_nextMeshId++) {}

Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices_(other.vertices_),
      normals_(other.normals_),
      colors_(other.colors_),
      uv_(other.uv_),
      triangles_(other.triangles_),
      bounds_(other.bounds_),
      version_(other.version_),
      colorsVersion_(other.colorsVersion_),
      shapeVersion_(other.shapeVersion_),
      id_(g_nextMeshId++) {}

// Goes past both counters, so a version seen earlier on either mesh cannot match the new contents:
// 7 taking from 3 becomes 8, and 2 taking from 9 becomes 10.
void Mesh::TakeVersions(const Mesh& other) {
  version_ = std::max(version_, other.version_) + 1;
  colorsVersion_ = std::max(colorsVersion_, other.colorsVersion_) + 1;
  shapeVersion_ = std::max(shapeVersion_, other.shapeVersion_) + 1;
}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  name = other.name;
  vertices_ = other.vertices_;
  normals_ = other.normals_;
  colors_ = other.colors_;
  uv_ = other.uv_;
  triangles_ = other.triangles_;
  bounds_ = other.bounds_;
  TakeVersions(other);
  return *this;
}

Mesh::Mesh(Mesh&& other) noexcept
    : name(std::move(other.name)),
      vertices_(std::move(other.vertices_)),
      normals_(std::move(other.normals_)),
      colors_(std::move(other.colors_)),
      uv_(std::move(other.uv_)),
      triangles_(std::move(other.triangles_)),
      bounds_(other.bounds_),
      version_(other.version_),
      colorsVersion_(other.colorsVersion_),
      shapeVersion_(other.shapeVersion_),
      id_(g_nextMeshId++) {
  // Moving the vectors leaves the bounds and counters behind; Clear makes the source a consistent
  // empty mesh and marks it changed.
  other.Clear();
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
  if (this == &other) return *this;
  name = std::move(other.name);
  vertices_ = std::move(other.vertices_);
  normals_ = std::move(other.normals_);
  colors_ = std::move(other.colors_);
  uv_ = std::move(other.uv_);
  triangles_ = std::move(other.triangles_);
  bounds_ = other.bounds_;
  // Must come before Clear, which touches the source's counters.
  TakeVersions(other);
  other.Clear();
  return *this;
}

// An empty source is accepted for any vertex count and removes the attribute.
template <class T> void Mesh::SetAttribute(std::vector<T>& dst, std::span<const T> src, const char* what) {
  if (!src.empty() && src.size() != vertices_.size())
    throw SetupError(std::string("Mesh::") + what + " on '" + name + "': " + std::to_string(src.size()) +
                     " entries for " + std::to_string(vertices_.size()) + " vertices (set the vertices first)");
  dst.assign(src.begin(), src.end());
  constexpr bool isColors = std::is_same_v<T, Color>;  // the only attribute of that type
  Touch(!isColors, isColors);
}

void Mesh::SetVertices(std::span<const Vector3> vertices) {
  // With an unchanged count the normals, colours and UVs stay, so vertices can be moved in place;
  // normals are then not recomputed until RecalculateNormals is called. With a new count they no
  // longer match and are dropped, but triangles stay, so a mesh using index 3 cannot shrink to 3
  // vertices.
  if (vertices.size() != vertices_.size()) {
    for (int index : triangles_)
      if (index >= static_cast<int>(vertices.size()))
        throw SetupError("Mesh::SetVertices on '" + name + "': the triangles use vertex " + std::to_string(index) +
                         " but only " + std::to_string(vertices.size()) +
                         " vertices are given (set the triangles first)");
    normals_.clear();
    colors_.clear();
    uv_.clear();
  }
  vertices_.assign(vertices.begin(), vertices.end());
  RecalculateBounds();
  Touch(true, true);  // a new count drops the colours
}

void Mesh::SetNormals(std::span<const Vector3> normals) { SetAttribute(normals_, normals, "SetNormals"); }
void Mesh::SetColors(std::span<const Color> colors) { SetAttribute(colors_, colors, "SetColors"); }
void Mesh::SetUVs(std::span<const Vector2> uv) { SetAttribute(uv_, uv, "SetUVs"); }

void Mesh::SetTriangles(std::span<const int> triangles) {
  if (triangles.size() % 3 != 0)
    throw SetupError("Mesh::SetTriangles on '" + name + "': " + std::to_string(triangles.size()) +
                     " indices is not a multiple of 3");
  // Checks every index before assigning, so a refused list leaves the old triangles in place.
  // RecalculateNormals relies on this and indexes without checks.
  for (int index : triangles)
    if (index < 0 || index >= vertexCount())
      throw SetupError("Mesh::SetTriangles on '" + name + "': index " + std::to_string(index) + " is outside the " +
                       std::to_string(vertexCount()) + " vertices");
  triangles_.assign(triangles.begin(), triangles.end());
  Touch(true, false);
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3{0});
  for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // Unnormalised, so larger triangles weigh more. Front faces wind clockwise as seen by a
    // camera looking along +Z, which makes (b - a) x (c - a) point at the viewer.
    const Vector3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    // The cross product's length is twice the triangle's area: a right triangle with legs of 2
    // adds a vector of length 4, one with legs of 1 adds length 1.
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
  }
  for (Vector3& n : normals_) {
    const float len = glm::length(n);
    // A sum of zero, as for a vertex in no triangle, would divide by zero, so that vertex gets
    // straight up instead.
    n = len > 0 ? n / len : Vector3{0, 1, 0};
  }
  Touch(true, false);
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
    return;
  }
  // Starts at a real vertex, since a default box would pull in the origin: x values 5 and 7 must
  // give 5 to 7, not 0 to 7.
  bounds_ = Bounds{vertices_[0], vertices_[0]};
  for (const Vector3& v : vertices_) bounds_.Encapsulate(v);
}

// Keeps the name and the id, so the same object can be filled again.
void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  colors_.clear();
  uv_.clear();
  triangles_.clear();
  bounds_ = Bounds{};
  Touch(true, true);
}

}  // namespace engine
