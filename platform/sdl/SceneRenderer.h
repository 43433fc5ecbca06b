#pragma once
// Draws the 3D scene through every enabled camera (in increasing depth): the sky or background,
// mesh renderers with per-vertex colours under a simple directional light, sprites, and particle
// effects. Opaque surfaces first, then blended ones from far to near; a vertex-alpha material
// shows its surface by each vertex colour's alpha, so a painted plate fades its dirt out and its
// clean surface in.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/sdl/ColorMap.h"
#include "platform/sdl/DebugLineRenderer.h"
#include "platform/sdl/Gl.h"
#include "platform/sdl/PixelRect.h"

namespace engine {
class Camera;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class SpriteRenderer;
class World;
}  // namespace engine

namespace sdl {

class TextureCache;

class SceneRenderer {
 public:
  explicit SceneRenderer(TextureCache& textures);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  bool ok() const { return ok_; }

  // Draws world into a viewport of width × height pixels, the view shifted by shake pixels, every
  // colour through map (the full-window layers laid over the scene), leaving out the hidden
  // pixels (what is painted opaque over the scene: their colour is left undefined). Returns the
  // number of cameras drawn (0: only the background was cleared).
  int Draw(engine::World& world, int width, int height, engine::Vector2 shake, engine::Color fallbackBackground,
           const ColorMap& map = {}, std::span<const PixelRect> hidden = {});

  // Towards the light, world space.
  engine::Vector3 lightDirection{-0.35f, 0.85f, -0.4f};
  float ambient = 0.5f;
  float diffuse = 0.6f;

  // Draws the next of the scene's programs in one of the states it draws them in, with no area,
  // into a one-pixel viewport (the caller sets its own again); false once all are done. A
  // software rasteriser compiles a program's code for each state on its first draw, several
  // milliseconds each: called while the UI hides the scene (behind the splash), so that cost is
  // not paid by the frame that first reveals the scene, under a fade.
  bool WarmUpOne();

  // GPU meshes kept (for tests and the debug readout).
  std::size_t cachedMeshes() const { return meshes_.size(); }

 private:
  struct GpuMesh {
    // Shape (positions, normals, uv) and triangles are sent when the shape changes, the colours
    // (their own buffer) when they change: painting never re-sends the rest.
    GLuint vao = 0, vbo = 0, cbo = 0, ebo = 0;
    std::uint64_t shapeVersion = ~0ull, colorsVersion = ~0ull;
    std::size_t colorBytes = 0;
    GLsizei indexCount = 0;
    bool faceNormals = false;  // some vertex has no usable normal: lit by its faces
    float maxAlpha = 1;        // the greatest alpha of its vertex colours
    std::int64_t lastUsed = 0;
  };
  struct Item {
    const engine::Renderer* renderer;
    float distance;
    int order;
    bool blended;
  };
  // What a mesh program is built for: each combination is a program of its own, built when first
  // drawn, so no pixel pays for a path its surface does not take.
  enum MeshFeature : unsigned { kLit = 1, kTextured = 2, kVertexAlpha = 4, kFaceNormals = 8, kMeshFeatures = 16 };
  // What a surface is made of, told by its material's properties: "_Gloss" porcelain, "_Grime"
  // food dirt, "_Ridges" the belt's rubber (which takes the shadows of what stands on it).
  enum class Surface : unsigned { Paint, Porcelain, Grime, Belt };
  static constexpr unsigned kSurfaces = 4;
  // A shadow-casting footprint over the belt.
  struct Caster {
    engine::Vector2 centre, extent;  // x, z
    float lift;                      // its bottom's height over the belt
  };
  struct MeshProgram {
    GlProgram program;
    GLint color = -1, model = -1, normalmat = -1, viewproj = -1, map = -1, light = -1, ambient = -1, diffuse = -1,
          tex = -1, eye = -1, ground = -1, seed = -1, grimeNoise = -1;
    std::int64_t pass = -1;  // the camera pass whose uniforms it holds
  };
  struct ParticleProgram {
    GlProgram program;
    GLint viewproj = -1, map = -1;
    std::int64_t pass = -1;
  };
  // What every program drawn in a camera pass shares.
  struct Pass {
    std::int64_t serial = 0;
    glm::mat4 viewProj{1};
    glm::mat4 stillViewProj{1};  // without the shake
    engine::Vector2 shake{0};    // pixels
    ColorMap map;
    engine::Vector3 eye{0};
    float ground = -1e9f;  // the belt's top, if the pass sees it
  };
  TextureCache& textures_;
  std::array<std::unique_ptr<MeshProgram>, kMeshFeatures * kSurfaces> meshPrograms_;
  static constexpr int kParticleKinds = 6;  // one program for each ParticlePreset
  std::array<std::unique_ptr<ParticleProgram>, kParticleKinds> particlePrograms_;
  const MeshProgram* boundMesh_ = nullptr;  // the mesh program in use in this pass
  Pass pass_;
  bool ok_ = false;
  GlProgram skyProgram_;
  GlProgram kitchenProgram_, kitchenCopyProgram_, kitchenPlainCopyProgram_, glassProgram_, shadowProgram_;
  GLuint grimeNoise_ = 0;  // the food's noise picture
  void MakeGrimeNoise();
  // What the kept copy of the kitchen was shaded for.
  struct RoomKey {
    glm::mat4 viewProj{0};
    engine::Vector3 belt{0};
    int width = 0, height = 0;
    std::array<engine::Color, 6> palette{};
    bool operator==(const RoomKey&) const = default;
  };
  // A picture of the viewport's size with a framebuffer to draw into it.
  struct Copy {
    GLuint framebuffer = 0, texture = 0;
    int width = 0, height = 0;
  };
  Copy room_;   // the kitchen as shaded
  Copy shown_;  // and through the layers' map
  RoomKey roomKey_;
  std::int64_t roomSerial_ = 0, shownFor_ = -1;
  ColorMap shownMap_, lastMap_;
  GLuint roomSource_ = 0;  // the copy this pass draws the kitchen from
  ColorMap roomMap_;       // and the map still to apply to it
  std::vector<Caster> casters_;
  engine::Vector3 belt_{0, 0, -1e9f};  // the belt's near z, far z and bottom, for the kitchen's shadow
  DebugLineRenderer debugLines_;
  GLuint quadVao_ = 0, quadVbo_ = 0;
  GLuint particleVao_ = 0, particleVbo_ = 0;
  GLuint emptyVao_ = 0;
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::vector<float> staging_;
  std::vector<Item> items_;
  std::vector<engine::Camera*> cameras_;
  std::int64_t frame_ = 0;
  int warmed_ = 0;  // states of WarmUpOne drawn so far

  // The program for the features, built on first use, in use with the pass's uniforms (null if
  // it failed to build).
  const MeshProgram* UseMesh(unsigned features, Surface surface = Surface::Paint);
  const ParticleProgram* UseParticles(int kind);
  GpuMesh& Upload(const engine::Mesh& mesh);
  // Clears the depth buffer, nearest over the hidden pixels, so nothing of the scene is shaded there.
  void ClearDepth(std::span<const PixelRect> hidden);
  // The belt's top and the footprints over it, from this pass's items.
  void FindShadows();
  void DrawSky(const engine::Material& sky, const ColorMap& map);
  // Brings the kept copies of the kitchen of sky's palette seen in this pass up to date (the room
  // as shaded, and through map when map holds from frame to frame), before anything else is drawn
  // into the frame; DrawSky copies it under the opaque surfaces.
  void UpdateRoom(const engine::Material& sky, const ColorMap& map, int width, int height);
  // Draws the kept copy of the room over the whole viewport, shifted by shake pixels, through map.
  void CopyRoom(GLuint source, const ColorMap& map, engine::Vector2 shake);
  // Binds copy as the framebuffer drawn into, sized width × height, with a viewport to match.
  void BindCopy(Copy& copy, int width, int height);
  void DrawMesh(const engine::MeshRenderer& r);
  void DrawSprite(const engine::SpriteRenderer& r);
  void DrawParticles(const engine::ParticleSystem& p, const glm::mat4& view);
  // Puts the surface's program in use with its colour and texture; false when nothing of it
  // would show (its colour, times vertexAlpha for a vertex-alpha surface, is transparent) or its
  // program failed.
  bool SetSurface(const engine::Material* m, unsigned texture, engine::Color tint, unsigned features,
                  float vertexAlpha = 1, Surface surface = Surface::Paint);
  static Surface SurfaceOf(const engine::Material* m);
  // Lays the soft shadows of what stands over the belt on its top (after the opaque surfaces).
  void DrawShadows(const ColorMap& map);
  void EvictUnused();
};

}  // namespace sdl
