#pragma once
// Triangle mesh data: positions, normals, RGBA colours, optional uv, and triangles.
//
// Storage is contiguous and each Set* copies into the existing buffers. Colours can also be
// painted in place (colorsToPaint). Every change (and every assignment of another mesh) bumps
// version(); a colour change bumps colorsVersion() and any other change shapeVersion(), so a
// renderer re-sends only the buffer that changed. id() tells mesh instances apart (a copy gets a
// new id).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace engine {

class Mesh {
 public:
  std::string name;

  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  // Moves take the buffers; the moved-to mesh keeps its own id and the source is left empty.
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(Mesh&& other) noexcept;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<int>& triangles() const { return triangles_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }

  // Replaces the positions and recalculates the bounds. When the count changes, normals, colours
  // and uv of the old count are dropped; triangles must still fit (a set-up error otherwise).
  void SetVertices(std::span<const Vector3> vertices);
  // Each of these takes exactly vertexCount() entries, or none to remove the attribute.
  void SetNormals(std::span<const Vector3> normals);
  void SetColors(std::span<const Color> colors);
  void SetUVs(std::span<const Vector2> uv);
  // Three indices per triangle, each below vertexCount().
  void SetTriangles(std::span<const int> triangles);
  // The colours for writing in place (vertexCount() entries, or none): call ColorsChanged()
  // after changing any, so renderers see it.
  std::span<Color> colorsToPaint() { return colors_; }
  void ColorsChanged() { Touch(false, true); }

  // Copies into out, reusing its capacity (empty when the mesh has no colours).
  void GetVertices(std::vector<Vector3>& out) const { out.assign(vertices_.begin(), vertices_.end()); }
  void GetColors(std::vector<Color>& out) const { out.assign(colors_.begin(), colors_.end()); }

  // Smooth normals: each vertex gets the normalised sum of its triangles' area-weighted normals.
  void RecalculateNormals();
  void RecalculateBounds();
  // Local-space box around the vertices (zero box at the origin for an empty mesh).
  const Bounds& bounds() const { return bounds_; }

  void Clear();

  std::uint64_t version() const { return version_; }
  std::uint64_t colorsVersion() const { return colorsVersion_; }
  std::uint64_t shapeVersion() const { return shapeVersion_; }
  std::uint64_t id() const { return id_; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Color> colors_;
  std::vector<Vector2> uv_;
  std::vector<int> triangles_;
  Bounds bounds_{};
  std::uint64_t version_ = 0, colorsVersion_ = 0, shapeVersion_ = 0;
  std::uint64_t id_;

  void Touch(bool shape, bool colors) {
    ++version_;
    if (shape) ++shapeVersion_;
    if (colors) ++colorsVersion_;
  }
  // After taking another mesh's content: strictly newer than both, so a renderer that uploaded
  // either one sees a change.
  void TakeVersions(const Mesh& other);

  template <class T> void SetAttribute(std::vector<T>& dst, std::span<const T> src, const char* what);
};

}  // namespace engine
