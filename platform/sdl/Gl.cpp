/*
 * Compiles and links shader programs, describes interleaved vertex data and drains GL's error
 * queue. GlProgram's constructor builds the vertex stage, then the fragment stage, and links only
 * when both succeeded; the first failure leaves its text in error_, is logged, and keeps id_ at 0.
 * Each source passes through ForThisGl on its way into Compile. The GL calls need a current
 * context, including the one that deletes a live program.
 */
#include "platform/sdl/Gl.h"

#include <utility>

#include "platform/engine/Debug.h"

namespace sdl {

namespace {
#ifdef __EMSCRIPTEN__
// Shaders are written for GLSL 3.30 core; GLSL ES 3.00 reads the same bodies once told so and
// given default precisions.
std::string ForThisGl(const char* source) {
  constexpr std::string_view kDesktop = "#version 330 core\n";
  std::string_view text = source;
  // GLSL wants the version line first, so the desktop one has to go before the ES preamble is put
  // in front. A source that starts differently is kept whole.
  if (text.substr(0, kDesktop.size()) == kDesktop) text.remove_prefix(kDesktop.size());
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n" + std::string(text);
}
#else
std::string ForThisGl(const char* source) { return source; }
#endif

GLuint Compile(GLenum type, const char* raw, std::string& error) {
  const std::string text = ForThisGl(raw);
  // Points into text, which therefore has to live until glShaderSource has copied it.
  const char* source = text.c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GlProgram::GlProgram(std::string_view name, const char* vertexSource, const char* fragmentSource) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error_);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error_) : 0;
  if (vs && fs) {
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetProgramInfoLog(id_, sizeof log, nullptr, log);
      error_ = std::string("link: ") + log;
      glDeleteProgram(id_);
      id_ = 0;
    }
  }
  // A shader still attached to a linked program is only marked here and goes when the program
  // does.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!id_) engine::Debug::LogError("Shader program '" + std::string(name) + "' failed: " + error_);
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)), error_(std::move(other.error_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  // Without this test, assigning a program to itself would delete it.
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
    error_ = std::move(other.error_);
  }
  return *this;
}

const char* TakeGlError() {
  const char* first = nullptr;
  // Each glGetError call hands back one pending error, so the loop runs until none is left; later
  // ones are read and dropped.
  for (GLenum e; (e = glGetError()) != GL_NO_ERROR;) {
    if (first) continue;
    switch (e) {
      case GL_INVALID_ENUM: first = "GL_INVALID_ENUM"; break;
      case GL_INVALID_VALUE: first = "GL_INVALID_VALUE"; break;
      case GL_INVALID_OPERATION: first = "GL_INVALID_OPERATION"; break;
      case GL_OUT_OF_MEMORY: first = "GL_OUT_OF_MEMORY"; break;
      case GL_INVALID_FRAMEBUFFER_OPERATION: first = "GL_INVALID_FRAMEBUFFER_OPERATION"; break;
      default: first = "GL error"; break;
    }
  }
  return first;
}

void SetFloatAttributes(std::initializer_list<int> sizes) {
  GLsizei stride = 0;
  // For {2, 2} the stride is 16 bytes and the attributes start at bytes 0 and 8.
  for (int n : sizes) stride += n * static_cast<GLsizei>(sizeof(float));
  GLuint index = 0;
  std::size_t offset = 0;
  for (int n : sizes) {
    glEnableVertexAttribArray(index);
    // With a buffer bound to GL_ARRAY_BUFFER the last argument is a byte offset into it, so the
    // vertex array and the buffer must be bound before this call.
    glVertexAttribPointer(index, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    offset += n * sizeof(float);
    ++index;
  }
}

}  // namespace sdl
