// Sections: shaders (GLSL sources); set-up (programs and fixed buffers); meshes (upload on a
// version change, materials, sprites); particles (one quad each, shaped by preset); the frame (per
// camera: clear, sort, draw, debug lines on top).
#include "platform/sdl/SceneRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/DebugLines.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Visibility.h"
#include "platform/engine/World.h"
#include "platform/sdl/TextureCache.h"

namespace sdl {

namespace {

// Interleaved mesh vertex: position 3, normal 3, colour 4, uv 2 floats.
constexpr std::initializer_list<int> kMeshVertexLayout = {3, 3, 4, 2};

// --- Shaders -----------------------------------------------------------------------------

// The mesh programs are built per combination of the MeshProgram bits (a software rasteriser
// runs every path of a uniform branch for every pixel): LIT, TEX, VERTEX_ALPHA, FACE_NORMALS.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMat * aNormal;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)";

const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uLight;  // normalised
uniform float uAmbient;
uniform float uDiffuse;
uniform vec4 uMap;  // the full-window layers over the scene: rgb × a + offset (ColorMap)
out vec4 fragColor;
void main() {
#if VERTEX_ALPHA
  vec4 c = uColor * vColor;
#else
  vec4 c = uColor * vec4(vColor.rgb, 1.0);
#endif
#if TEX
  c *= texture(uTex, vec2(vUv.x, 1.0 - vUv.y));  // images load top row first
#endif
#if TEX || VERTEX_ALPHA
  if (c.a < 0.004) discard;   // an invisible fragment must not hide what lies behind it
#endif
#if LIT
#if FACE_NORMALS
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));  // lit by its faces
#else
  vec3 n = normalize(vNormal);
#endif
  // Two-sided: the inside of a dish is lit like its outside.
  float lambert = abs(dot(n, uLight));
  c.rgb *= min(1.0, uAmbient + uDiffuse * lambert);
#endif
  fragColor = vec4(c.rgb * uMap.a + uMap.rgb, c.a);
}
)";

const char* kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);
  vHeight = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform vec4 uMap;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom.rgb, uTop.rgb, clamp(vHeight, 0.0, 1.0)) * uMap.a + uMap.rgb, 1.0); }
)";

// Particles: one quad each, shaped in the fragment shader by the effect's kind.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vLocal;
out vec4 vColor;
void main() {
  vLocal = aLocal;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Built once per KIND: 0 bubbles, 1 sparkle, 2 burst, 3 speed lines.
const char* kParticleFragment = R"(
in vec2 vLocal;   // -1..1 across the quad
in vec4 vColor;
uniform vec4 uMap;
out vec4 fragColor;
void main() {
  vec2 p = vLocal;
  float r = length(p);
  float a = 0.0;
  vec3 rgb = vColor.rgb;
#if KIND == 0
    // A soap bubble: a bright rim, a faint body and a highlight.
    float rim = smoothstep(0.62, 0.86, r) * (1.0 - smoothstep(0.9, 1.0, r));
    float body = 0.22 * (1.0 - smoothstep(0.85, 1.0, r));
    float spot = 1.0 - smoothstep(0.0, 0.22, length(p - vec2(-0.35, 0.35)));
    a = max(max(rim, body), spot);
    rgb = mix(rgb, vec3(1.0), spot);
#elif KIND == 1
    // A four-pointed twinkle: golden arms round a white core, so it shows on white porcelain.
    vec2 q = abs(p);
    float star = sqrt(q.x) + sqrt(q.y);
    a = 1.0 - smoothstep(0.75, 1.0, star);
    rgb = mix(rgb * vec3(1.0, 0.8, 0.3), vec3(1.0), 1.0 - smoothstep(0.0, 0.3, r));
#elif KIND == 2
    // A five-pointed star.
    float ang = atan(p.x, p.y);
    float k = 6.2831853 / 5.0;
    float m = mod(ang + k * 0.5, k) - k * 0.5;
    float edge = mix(0.45, 1.0, pow(abs(cos(m * 2.5)), 6.0));
    a = 1.0 - smoothstep(edge - 0.08, edge, r);
#else
    // A streak, brightest at its head (+x), thin across.
    float along = p.x * 0.5 + 0.5;
    a = along * (1.0 - smoothstep(0.3, 1.0, abs(p.y)));
#endif
  a *= vColor.a;
  if (a < 0.004) discard;
  fragColor = vec4(rgb * uMap.a + uMap.rgb, a);
}
)";

void SetMat4(GLint loc, const glm::mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }

}  // namespace

// --- Set-up ------------------------------------------------------------------------------

SceneRenderer::SceneRenderer(TextureCache& textures)
    : textures_(textures), skyProgram_("sky", kSkyVertex, kSkyFragment) {
  glGenVertexArrays(1, &emptyVao_);
  // A unit quad in the XY plane (position, normal, colour, uv) for sprites.
  const float quad[] = {
      0, 0, 0, 0, 0, -1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, -1, 1, 1, 1, 1, 1, 0,
      0, 1, 0, 0, 0, -1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, -1, 1, 1, 1, 1, 1, 1,
  };
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  SetFloatAttributes(kMeshVertexLayout);

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  SetFloatAttributes({3, 2, 4});  // position, corner, colour
  glBindVertexArray(0);
  // The common surface and a particle program stand for the rest: if they build, all do.
  ok_ = UseMesh(kLit) && UseParticles(0) && skyProgram_.valid();
  glUseProgram(0);
  boundMesh_ = nullptr;
}

const SceneRenderer::MeshProgram* SceneRenderer::UseMesh(unsigned features) {
  std::unique_ptr<MeshProgram>& slot = meshPrograms_[features % kMeshFeatures];
  if (!slot) {
    const std::string defines = std::string("#version 330 core\n#define LIT ") + (features & kLit ? "1" : "0") +
                                "\n#define TEX " + (features & kTextured ? "1" : "0") + "\n#define VERTEX_ALPHA " +
                                (features & kVertexAlpha ? "1" : "0") + "\n#define FACE_NORMALS " +
                                (features & kFaceNormals ? "1" : "0") + "\n";
    slot = std::make_unique<MeshProgram>();
    MeshProgram& p = *slot;
    p.program = GlProgram("mesh", (defines + kMeshVertex).c_str(), (defines + kMeshFragment).c_str());
    p.color = p.program.Uniform("uColor");
    p.model = p.program.Uniform("uModel");
    p.normalmat = p.program.Uniform("uNormalMat");
    p.viewproj = p.program.Uniform("uViewProj");
    p.map = p.program.Uniform("uMap");
    p.light = p.program.Uniform("uLight");
    p.ambient = p.program.Uniform("uAmbient");
    p.diffuse = p.program.Uniform("uDiffuse");
    p.tex = p.program.Uniform("uTex");
  }
  MeshProgram& p = *slot;
  if (!p.program.valid()) return nullptr;
  if (boundMesh_ != &p) {
    p.program.Use();
    boundMesh_ = &p;
  }
  if (p.pass != pass_.serial) {
    p.pass = pass_.serial;
    SetMat4(p.viewproj, pass_.viewProj);
    pass_.map.SetUniform(p.map);
    const engine::Vector3 light = glm::normalize(lightDirection);
    glUniform3f(p.light, light.x, light.y, light.z);
    glUniform1f(p.ambient, ambient);
    glUniform1f(p.diffuse, diffuse);
    glUniform1i(p.tex, 0);
  }
  return &p;
}

const SceneRenderer::ParticleProgram* SceneRenderer::UseParticles(int kind) {
  std::unique_ptr<ParticleProgram>& slot = particlePrograms_[static_cast<std::size_t>(kind) % particlePrograms_.size()];
  if (!slot) {
    const std::string fragment = "#version 330 core\n#define KIND " + std::to_string(kind) + "\n" + kParticleFragment;
    slot = std::make_unique<ParticleProgram>();
    slot->program = GlProgram("particles", kParticleVertex, fragment.c_str());
    slot->viewproj = slot->program.Uniform("uViewProj");
    slot->map = slot->program.Uniform("uMap");
  }
  ParticleProgram& p = *slot;
  if (!p.program.valid()) return nullptr;
  p.program.Use();
  boundMesh_ = nullptr;
  if (p.pass != pass_.serial) {
    p.pass = pass_.serial;
    SetMat4(p.viewproj, pass_.viewProj);
    pass_.map.SetUniform(p.map);
  }
  return &p;
}

SceneRenderer::~SceneRenderer() {
  for (auto& [id, m] : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.cbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteBuffers(1, &quadVbo_);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteVertexArrays(1, &emptyVao_);
}

// --- Meshes ------------------------------------------------------------------------------

SceneRenderer::GpuMesh& SceneRenderer::Upload(const engine::Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.id()];
  g.lastUsed = frame_;
  const bool shape = !g.vao || g.shapeVersion != mesh.shapeVersion();
  const bool colors = !g.vao || g.colorsVersion != mesh.colorsVersion();
  if (!shape && !colors) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.cbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    // Attribute locations as in kMeshVertex: 0 position, 1 normal, 3 uv from the shape buffer,
    // 2 colour from the colour buffer.
    constexpr GLsizei stride = 8 * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    for (const auto [index, size, offset] : {std::array{0, 3, 0}, std::array{1, 3, 3}, std::array{3, 2, 6}}) {
      glEnableVertexAttribArray(static_cast<GLuint>(index));
      glVertexAttribPointer(static_cast<GLuint>(index), size, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(static_cast<std::size_t>(offset) * sizeof(float)));
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.cbo);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  } else {
    glBindVertexArray(g.vao);
  }
  const auto& v = mesh.vertices();
  if (shape) {
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv();
    staging_.resize(v.size() * 8);
    g.faceNormals = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
      float* d = &staging_[i * 8];
      d[0] = v[i].x, d[1] = v[i].y, d[2] = v[i].z;
      const engine::Vector3 nn = i < n.size() ? n[i] : engine::Vector3{0};
      g.faceNormals |= glm::dot(nn, nn) < 1e-8f;
      d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
      const engine::Vector2 tt = i < uv.size() ? uv[i] : engine::Vector2{0};
      d[6] = tt.x, d[7] = tt.y;
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)), staging_.data(),
                 GL_STATIC_DRAW);
    const auto& tri = mesh.triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tri.size() * sizeof(int)), tri.data(),
                 GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(tri.size());
    g.shapeVersion = mesh.shapeVersion();
  }
  if (colors || shape) {
    const auto& c = mesh.colors();
    const float* data = reinterpret_cast<const float*>(c.data());
    if (c.size() != v.size()) {  // missing colours draw white
      staging_.assign(v.size() * 4, 1.0f);
      for (std::size_t i = 0; i < std::min(c.size(), v.size()); ++i)
        for (int k = 0; k < 4; ++k) staging_[i * 4 + k] = c[i][k];
      data = staging_.data();
    }
    g.maxAlpha = c.size() < v.size() ? 1.0f : 0.0f;
    for (std::size_t i = 0; i < std::min(c.size(), v.size()); ++i) g.maxAlpha = std::max(g.maxAlpha, c[i].a);
    const std::size_t bytes = v.size() * sizeof(engine::Color);
    glBindBuffer(GL_ARRAY_BUFFER, g.cbo);
    if (bytes == g.colorBytes) {
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    } else {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
      g.colorBytes = bytes;
    }
    g.colorsVersion = mesh.colorsVersion();
  }
  return g;
}

bool SceneRenderer::SetSurface(const engine::Material* m, unsigned texture, engine::Color tint, unsigned features,
                               float vertexAlpha) {
  engine::Color c = tint;
  if (m && m->HasProperty("_Color")) c *= m->GetColor("_Color");
  if (texture) features |= kTextured;
  // Every pixel of a surface whose colour, times its vertices' greatest alpha where they count,
  // is transparent would be discarded (a texture only lowers it further).
  if (c.a * (features & kVertexAlpha ? vertexAlpha : 1.0f) < 0.004f) return false;
  const MeshProgram* p = UseMesh(features);
  if (!p) return false;
  glUniform4f(p->color, c.r, c.g, c.b, c.a);
  if (texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  return true;
}

void SceneRenderer::DrawMesh(const engine::MeshRenderer& r) {
  const engine::MeshFilter* f = r.filter();
  if (!f || f->mesh().vertexCount() == 0 || f->mesh().triangles().empty()) return;
  GpuMesh& g = Upload(f->mesh());
  const engine::Material* m = r.material();
  const engine::ShaderKind kind = m ? m->shader : engine::ShaderKind::Lit;
  const bool lit = kind == engine::ShaderKind::Lit || kind == engine::ShaderKind::VertexAlphaLit;
  const unsigned features = (lit ? kLit : 0u) | (kind == engine::ShaderKind::VertexAlphaLit ? kVertexAlpha : 0u) |
                            (lit && g.faceNormals ? kFaceNormals : 0u);
  if (!SetSurface(m, m ? textures_.Get(m->texturePath).id : 0, engine::colors::white, features, g.maxAlpha)) return;
  const glm::mat4 model = r.transform().localToWorldMatrix();
  SetMat4(boundMesh_->model, model);
  if (lit) {
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(boundMesh_->normalmat, 1, GL_FALSE, &normalMat[0][0]);
  }
  glBindVertexArray(g.vao);
  glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::DrawSprite(const engine::SpriteRenderer& r) {
  if (!r.sprite) return;
  const auto& s = *r.sprite;
  glm::mat4 local(1);
  // The unit quad spans the sprite's size about its pivot; flips mirror it in place.
  local = glm::translate(local, engine::Vector3{-s.pivot.x * s.size.x, -s.pivot.y * s.size.y, 0});
  local = glm::scale(local, engine::Vector3{s.size.x, s.size.y, 1});
  if (r.flipX) local = glm::translate(glm::scale(local, {-1, 1, 1}), {-1, 0, 0});
  if (r.flipY) local = glm::translate(glm::scale(local, {1, -1, 1}), {0, -1, 0});
  const engine::Material* m = r.sharedMaterial.get();
  unsigned tex = textures_.Get(s.texturePath).id;
  if (!tex && m) tex = textures_.Get(m->texturePath).id;
  if (!SetSurface(m, tex, r.color, 0)) return;
  SetMat4(boundMesh_->model, r.transform().localToWorldMatrix() * local);
  glBindVertexArray(quadVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

bool SceneRenderer::WarmUpOne() {
  // The depth cleared under an opaque card (a scissored clear is drawn as a quad, whose program
  // is made on first use: 7 ms in the first frame that shows the scene under a card, the
  // menu's); the sky; the game's surfaces, opaque and lit, then blended by their vertices'
  // alpha; each kind of particle.
  constexpr int kSteps = 1 + 3 + 4;
  if (!ok() || warmed_ >= kSteps) return false;
  glViewport(0, 0, 1, 1);
  const int step = warmed_++ - 1;
  ++pass_.serial;
  if (step < 0) {
    const PixelRect card{0, 0, 64, 64};
    glDepthMask(GL_TRUE);  // a masked clear clears nothing
    ClearDepth(std::span(&card, 1));
  } else if (step == 0) {
    static const engine::Material sky("Sky", engine::ShaderKind::Sky);
    DrawSky(sky, ColorMap{});
  } else if (step < 3) {  // as Draw draws surfaces
    static const engine::Mesh point = [] {
      engine::Mesh m;
      const engine::Vector3 v[3] = {};
      const engine::Vector3 n[3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
      const int tri[3] = {0, 1, 2};
      m.SetVertices(v);
      m.SetNormals(n);
      m.SetTriangles(tri);
      return m;
    }();
    GpuMesh& g = Upload(point);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    if (step == 1) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    UseMesh(step == 1 ? kLit : kLit | kVertexAlpha);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  } else {  // as DrawParticles draws them
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    UseParticles(step - 3);
    const float none[3 * 9] = {};
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof none, none, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  boundMesh_ = nullptr;
  return true;
}

// --- Particles ---------------------------------------------------------------------------

void SceneRenderer::DrawParticles(const engine::ParticleSystem& p, const glm::mat4& view) {
  const auto particles = p.particles();
  if (particles.empty()) return;
  const glm::mat4 model = p.transform().localToWorldMatrix();
  const engine::Vector3 right{view[0][0], view[1][0], view[2][0]};
  const engine::Vector3 up{view[0][1], view[1][1], view[2][1]};
  const engine::Vector3 toCamera{view[0][2], view[1][2], view[2][2]};
  const bool lines = p.kind == engine::ParticlePreset::SpeedLines;
  staging_.resize(particles.size() * 6 * 9);
  std::size_t n = 0;
  for (const engine::Particle& q : particles) {
    const engine::Vector3 c = engine::Vector3(model * glm::vec4(q.position, 1));
    engine::Vector3 ax = right * q.size, ay = up * q.size;
    if (lines) {
      engine::Vector3 dir = glm::mat3(model) * q.velocity;
      const float len = glm::length(dir);
      if (len > 1e-6f) {
        dir /= len;
        engine::Vector3 side = glm::cross(dir, toCamera);
        if (glm::dot(side, side) < 1e-8f) side = up;
        ax = dir * (q.size * 4.0f);
        ay = glm::normalize(side) * (q.size * 0.25f);
      }
    }
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const auto& k : corners) {
      const engine::Vector3 pos = c + ax * k[0] + ay * k[1];
      float* d = &staging_[n * 9];
      d[0] = pos.x, d[1] = pos.y, d[2] = pos.z, d[3] = k[0], d[4] = k[1];
      d[5] = q.color.r, d[6] = q.color.g, d[7] = q.color.b, d[8] = q.color.a;
      ++n;
    }
  }
  if (!UseParticles(static_cast<int>(p.kind))) return;
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * 9 * sizeof(float)), staging_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(n));
}

// --- Frame -------------------------------------------------------------------------------

void SceneRenderer::ClearDepth(std::span<const PixelRect> hidden) {
  glClear(GL_DEPTH_BUFFER_BIT);
  // Small rectangles save less than their clear costs.
  constexpr int kWorthArea = 2048;
  bool any = false;
  for (const PixelRect& r : hidden) {
    if ((r.x1 - r.x0) * (r.y1 - r.y0) < kWorthArea) continue;
    if (!any) {
      glEnable(GL_SCISSOR_TEST);
      glClearDepth(0);
      any = true;
    }
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  if (any) {
    glDisable(GL_SCISSOR_TEST);
    glClearDepth(1);
  }
}

void SceneRenderer::DrawSky(const engine::Material& sky, const ColorMap& map) {
  const engine::Color top = sky.GetColor("_Color1");
  const engine::Color bottom = sky.HasProperty("_Color2") ? sky.GetColor("_Color2") : top;
  // At the far plane, after the opaque surfaces: only the pixels they and the hidden ones leave.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);  // every sky pixel is opaque: blending would only read the buffer back
  skyProgram_.Use();
  glUniform4f(skyProgram_.Uniform("uTop"), top.r, top.g, top.b, 1);
  glUniform4f(skyProgram_.Uniform("uBottom"), bottom.r, bottom.g, bottom.b, 1);
  map.SetUniform(skyProgram_.Uniform("uMap"));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 3);
}

int SceneRenderer::Draw(engine::World& world, int width, int height, engine::Vector2 shake,
                        engine::Color fallbackBackground, const ColorMap& map, std::span<const PixelRect> hidden) {
  ++frame_;
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  const engine::Color fallback = map(fallbackBackground);
  glClearColor(fallback.r, fallback.g, fallback.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ClearDepth(hidden);
  if (!ok()) return 0;

  engine::VisibilitySystem& vis = world.visibility();
  cameras_.clear();
  for (engine::Camera* c : vis.cameras())
    if (c->isActiveAndEnabled()) cameras_.push_back(c);
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
  const glm::mat4 shift = glm::translate(glm::mat4(1), engine::Vector3{2 * shake.x / width, 2 * shake.y / height, 0});
  int drawn = 0;
  for (engine::Camera* cam : cameras_) {
    // Clear as the camera asks: the sky (drawn after the opaque surfaces), its colour, depth
    // only, or nothing.
    const engine::Material* sky = nullptr;
    switch (cam->clearFlags) {
      case engine::CameraClearFlags::Skybox:
        if (vis.skybox && vis.skybox->shader == engine::ShaderKind::Sky) {
          sky = vis.skybox.get();
        } else {
          const engine::Color bg = map(engine::RenderSettings::BackgroundColor(*cam));
          glClearColor(bg.r, bg.g, bg.b, 1);
          glClear(GL_COLOR_BUFFER_BIT);
        }
        ClearDepth(hidden);
        break;
      case engine::CameraClearFlags::SolidColor: {
        const engine::Color bg = map(cam->backgroundColor);
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ClearDepth(hidden);
        break;
      }
      case engine::CameraClearFlags::Depth: ClearDepth(hidden); break;
      case engine::CameraClearFlags::Nothing: break;
    }
    ++drawn;
    const glm::mat4 view = cam->worldToCameraMatrix();
    const glm::mat4 viewProj = shift * cam->projectionMatrix() * view;
    ++pass_.serial;
    pass_.viewProj = viewProj;
    pass_.map = map;
    const engine::Vector3 eye = cam->transform().position();

    items_.clear();
    for (const engine::Renderer* r : vis.renderers()) {
      const engine::Bounds b = r->bounds();
      if (!cam->Sees(b, r->gameObject().layer)) continue;
      bool blended = true;
      if (const auto* mr = dynamic_cast<const engine::MeshRenderer*>(r)) {
        const engine::Material* m = mr->material();
        blended = m && (m->shader == engine::ShaderKind::VertexAlphaLit || m->shader == engine::ShaderKind::Sprite ||
                        (m->HasProperty("_Color") && m->GetColor("_Color").a < 0.999f));
      }
      items_.push_back({r, glm::length(b.center() - eye), r->sortingOrder, blended});
    }
    // Opaque in any order; blended by sorting order, then far to near (ties keep creation order).
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
      if (a.blended != b.blended) return !a.blended;
      if (!a.blended) return false;
      if (a.order != b.order) return a.order < b.order;
      return a.distance > b.distance + 1e-4f;
    });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);  // a clean surface drawn over its coincident dirty one still shows
    glDisable(GL_CULL_FACE);
    boundMesh_ = nullptr;
    bool opaqueDone = false;
    for (const Item& it : items_) {
      if (it.blended && !opaqueDone) {
        if (sky) DrawSky(*sky, map);
        opaqueDone = true;
        boundMesh_ = nullptr;
        // A deferred software rasteriser starts on the sky and the opaque surfaces (most of the
        // frame's pixels) while the blended surfaces' vertices are worked out here.
        glFlush();
      }
      if (it.blended) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      } else {
        glDisable(GL_BLEND);
      }
      glDepthMask(GL_TRUE);
      if (const auto* mr = dynamic_cast<const engine::MeshRenderer*>(it.renderer))
        DrawMesh(*mr);
      else if (const auto* sr = dynamic_cast<const engine::SpriteRenderer*>(it.renderer))
        DrawSprite(*sr);
    }

    if (!opaqueDone && sky) DrawSky(*sky, map);
    boundMesh_ = nullptr;
    // Particles over the surfaces, tested against them but not hiding one another.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const engine::ParticleSystem* p : world.particles().systems()) {
      const int layer = p->gameObject().layer;
      if (layer >= 0 && layer < 32 && !((static_cast<unsigned>(cam->cullingMask) >> layer) & 1u)) continue;
      DrawParticles(*p, view);
    }
    glDepthMask(GL_TRUE);
    debugLines_.Draw(world.debugLines().ForFrame(world.frameCount()), viewProj, map);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  boundMesh_ = nullptr;
  glDisable(GL_DEPTH_TEST);
  EvictUnused();
  return drawn;
}

void SceneRenderer::EvictUnused() {
  if (frame_ % 120 != 0) return;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > 600) {
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.cbo);
      glDeleteBuffers(1, &it->second.ebo);
      glDeleteVertexArrays(1, &it->second.vao);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace sdl
