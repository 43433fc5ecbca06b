/*
 * Decides frame by frame whether a full-window picture is painted by the caller, replaced by its
 * average colour, shaded into an off-screen copy or taken from that copy. Plan compares the
 * request with the last one, and the Draw template carries out the step it returns: BindCopy, the
 * caller's paint, UnbindCopy, then CopyOut. The last key and the held and drawn flags carry the
 * decision across frames, so EndFrame has to follow each frame's draws.
 */
#include "platform/sdl/RetainedBackdrop.h"

#include "platform/engine/Debug.h"
#include "platform/sdl/Painter2D.h"

namespace sdl {

// Floats are compared exactly, so the slightest change of tint, place or map makes another
// picture. A field added to Key belongs here too, or an outdated copy would be shown.
bool RetainedBackdrop::Key::operator==(const Key& o) const {
  return texture == o.texture && serial == o.serial && min == o.min && max == o.max && mipped == o.mipped &&
         color == o.color && topDown == o.topDown && map.scale == o.map.scale && map.offset == o.map.offset &&
         width == o.width && height == o.height;
}

RetainedBackdrop::~RetainedBackdrop() { Release(); }

RetainedBackdrop::Step RetainedBackdrop::Plan(const Quad& q, const ColorMap& map, int width, int height) {
  if (failed_ || q.textureSerial == 0) return Step::PaintIt;
  drawn_ = true;
  const Key key{q.texture, q.textureSerial,    q.min, q.max, q.mippedTexels,
                q.color,   q.textureIsTopDown, map,   width, height};
  // A picture with a known mean, drawn unchanged, gets StandIn in its first frame, ShadeThenCopy
  // in the second and Copy from the third. A change of tint or map alone gives PaintIt.
  if (!known_ || !(key == last_)) {
    const bool newPicture = !known_ || key.texture != last_.texture || key.serial != last_.serial;
    last_ = key;
    known_ = true;
    held_ = false;
    return newPicture && q.textureMean.a >= 0 ? Step::StandIn : Step::PaintIt;
  }
  return held_ ? Step::Copy : Step::ShadeThenCopy;
}

bool RetainedBackdrop::BindCopy(int width, int height) {
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundDraw_);
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
  if (samples > 0) {  // a copy cannot be blitted into a multisampled framebuffer
    failed_ = true;
    return false;
  }
  if (!framebuffer_ || width != width_ || height != height_) {
    Release();
    // The copy's texture must not stay bound while drawing into it: WebGL refuses any draw with
    // the framebuffer's own texture on a unit (a feedback loop), even one the shader never reads.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      engine::Debug::LogWarning("a full-window picture is shaded every frame: no framebuffer to keep it in");
      // Unbound before Release: deleting a framebuffer that is still bound would leave binding 0
      // instead of the caller's.
      UnbindCopy();
      Release();
      failed_ = true;
      return false;
    }
    width_ = width;
    height_ = height;
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  return true;
}

void RetainedBackdrop::UnbindCopy() { glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(boundDraw_)); }

void RetainedBackdrop::CopyOut(int width, int height) {
  GLint read = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  // The blit writes to the current draw framebuffer, so UnbindCopy must have restored the caller's
  // by now.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
}

void RetainedBackdrop::StandIn(const Quad& q, const ColorMap& map) {
  const engine::Color c = map(q.color * q.textureMean);
  glClearColor(c.r, c.g, c.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

void RetainedBackdrop::EndFrame() {
  if (!drawn_) {
    Release();
    // Forgetting the key makes a picture that returns later start over.
    known_ = false;
  }
  drawn_ = false;
}

void RetainedBackdrop::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
  framebuffer_ = texture_ = 0;
  width_ = height_ = 0;
  held_ = false;
}

}  // namespace sdl
