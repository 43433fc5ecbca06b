/*
 * Turns the rendered frame into PNG files and keeps the list of moments at which to do so. Pixels
 * pass from the GL back buffer into a top-down image, then into PNG bytes held in memory, and from
 * there to disk. The frame must be read while its GL context is current and before the buffers are
 * swapped. The schedule only says which shots are due; its caller reads and writes them.
 */
#include "platform/sdl/Screenshot.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/Files.h"
#include "platform/sdl/Gl.h"

namespace sdl {

Image ReadFramebuffer(int width, int height) {
  Image image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  std::vector<std::uint8_t> bottomUp(image.rgba.size());
  // Rows come back without padding, as the row arithmetic below counts on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // GL's first row is the bottom one: with height 3, output row 0 copies source row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(&image.rgba[static_cast<std::size_t>(y) * row],
                &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
  // The window is opaque: a screenshot must not inherit the back buffer's alpha.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

std::string EncodePng(const Image& image) {
  std::string out;
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
    return out;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4))
    out.clear();
  return out;
}

bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error) {
  const std::string bytes = EncodePng(image);
  // Covers a failed encoding too; returning here leaves an existing file untouched.
  if (bytes.empty()) {
    if (error) *error = "no image to encode";
    return false;
  }
  if (path.has_parent_path()) engine::Files::CreateDirectories(path.parent_path());
  return engine::Files::WriteAtomic(path, bytes, error);
}

void ScreenshotSchedule::Add(std::string file, double atSeconds) {
  Shot shot{std::move(file), atSeconds};
  // Inserting after equal times keeps ties in the order added: a new 2 goes behind both in 1, 2,
  // 2.
  auto pos = std::upper_bound(shots_.begin(), shots_.end(), shot.at, [](double t, const Shot& s) { return t < s.at; });
  shots_.insert(pos, std::move(shot));
}

std::vector<ScreenshotSchedule::Shot> ScreenshotSchedule::TakeDue(double now) {
  std::vector<Shot> due;
  // Sorted times let the first later shot end the due ones; a shot exactly at now is due.
  auto end = std::find_if(shots_.begin(), shots_.end(), [now](const Shot& s) { return s.at > now; });
  due.assign(std::make_move_iterator(shots_.begin()), std::make_move_iterator(end));
  shots_.erase(shots_.begin(), end);
  return due;
}

double ScreenshotSchedule::lastMoment() const { return shots_.empty() ? 0 : shots_.back().at; }

}  // namespace sdl
