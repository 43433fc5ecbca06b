#pragma once
// OpenGL 3.3 core through Mesa's libGL: the prototypes are exported directly, no loader needed.
// In a page the same calls are WebGL 2 (OpenGL ES 3.0); what differs between the two is here and
// in GlProgram's shader preamble (Gl.cpp), nowhere else.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// ES has only the float form.
inline void glClearDepth(double depth) { glClearDepthf(static_cast<float>(depth)); }
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <initializer_list>
#include <string>
#include <string_view>

namespace sdl {

// The context the window asks for: desktop GL 3.3 core, or ES 3.0 (WebGL 2) in a page.
struct GlContextVersion {
  int major, minor;
  bool es;
};
#ifdef __EMSCRIPTEN__
inline constexpr GlContextVersion kGlContext{3, 0, true};
#else
inline constexpr GlContextVersion kGlContext{3, 3, false};
#endif

// A linked shader program. Compile and link errors are logged with the program's name; a failed
// program is left invalid (id 0) and draws nothing.
class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;

  bool valid() const { return id_ != 0; }
  GLuint id() const { return id_; }
  void Use() const { glUseProgram(id_); }
  // Location of a uniform (-1 when absent, which GL ignores on set).
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  const std::string& error() const { return error_; }

 private:
  GLuint id_ = 0;
  std::string error_;
};

// Describes the bound vertex array's interleaved float attributes: attribute i has sizes[i]
// floats, in order, with no gaps.
void SetFloatAttributes(std::initializer_list<int> sizes);

// Name of the first GL error pending (or null), clearing all pending errors.
const char* TakeGlError();

}  // namespace sdl
