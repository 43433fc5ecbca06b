#include "platform/engine/ImageDecoder.h"

#include <png.h>

#include <cstdio>  // before the JPEG library's headers, which use FILE

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <limits>
#include <set>

#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Files.h"

namespace engine {

namespace {

std::string TooLarge(long long w, long long h, int maxSide) {
  return "image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is larger than " +
         std::to_string(maxSide) + "x" + std::to_string(maxSide);
}

// A PNG through the system's PNG library, whose reader checks every chunk against the bytes it
// has and bounds what it allocates for one.
void DecodePng(std::string_view bytes, int maxSide, DecodedImage& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    // Without a whole header (signature 8 bytes, IHDR 25) it is no picture at all.
    out.error = std::string(bytes.size() < 33 ? "not an image (" : "damaged image (") + image.message + ")";
    return;
  }
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
      image.height > static_cast<png_uint_32>(maxSide)) {
    out.error = TooLarge(image.width, image.height, maxSide);
    png_image_free(&image);
    return;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    out.error = std::string("damaged image (") + image.message + ")";
    return;  // finish_read has freed the image
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(rgba);
}

// The JPEG library reports a fatal error by calling error_exit, which must not return: it jumps
// back to DecodeJpeg's setjmp with the message kept.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool cutShort;
};
[[noreturn]] void JpegFail(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}
// Warnings are not printed; a file that ends early (a cut download) is taken as damaged, not
// shown with its missing part in grey.
void JpegMessage(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) errors->cutShort = true;
}
// A progressive file can hold thousands of scans, each a pass over the whole picture.
void JpegProgress(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > 100) {
    std::snprintf(reinterpret_cast<JpegErrors*>(info->err)->message, JMSG_LENGTH_MAX, "more than 100 scans");
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
  }
}

enum class JpegOutcome { Decoded, Damaged, CutShort, TooLarge };

// Every C++ object it touches lives outside the jump's reach: none is made after setjmp, and
// the messages are written by the caller (a string built here could be clobbered by the jump).
JpegOutcome ReadJpeg(std::string_view bytes, int maxSide, JpegErrors& errors, std::vector<std::uint8_t>& rgba,
                     JDIMENSION& width, JDIMENSION& height) {
  jpeg_decompress_struct info{};
  jpeg_progress_mgr progress{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegFail;
  errors.manager.emit_message = JpegMessage;
  progress.progress_monitor = JpegProgress;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return JpegOutcome::Damaged;
  }
  jpeg_create_decompress(&info);
  info.progress = &progress;
  info.mem->max_memory_to_use = 256L << 20;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  width = info.image_width;
  height = info.image_height;
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > static_cast<JDIMENSION>(maxSide) ||
      info.image_height > static_cast<JDIMENSION>(maxSide)) {
    jpeg_destroy_decompress(&info);
    return JpegOutcome::TooLarge;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
  rgba.resize(stride * info.output_height);
  while (info.output_scanline < info.output_height && !errors.cutShort) {
    JSAMPROW row = rgba.data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  if (errors.cutShort) {
    jpeg_destroy_decompress(&info);
    return JpegOutcome::CutShort;
  }
  jpeg_finish_decompress(&info);
  width = info.output_width;
  height = info.output_height;
  jpeg_destroy_decompress(&info);
  return JpegOutcome::Decoded;
}

void DecodeJpeg(std::string_view bytes, int maxSide, DecodedImage& out, std::vector<std::uint8_t>& rgba) {
  JpegErrors errors{};
  JDIMENSION width = 0, height = 0;
  switch (ReadJpeg(bytes, maxSide, errors, rgba, width, height)) {
    case JpegOutcome::Decoded:
      out.width = static_cast<int>(width);
      out.height = static_cast<int>(height);
      return;
    case JpegOutcome::Damaged: out.error = std::string("damaged image (") + errors.message + ")"; return;
    case JpegOutcome::CutShort: out.error = "damaged image (the file ends before the picture does)"; return;
    case JpegOutcome::TooLarge: out.error = TooLarge(width, height, maxSide); return;
  }
}

}  // namespace

DecodedImage DecodeImage(std::string_view bytes, int maxSide) {
  DecodedImage out;
  if (bytes.empty()) {
    out.error = "empty file";
    return out;
  }
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    out.error = "file too large";
    return out;
  }
  // Pictures come as PNG or JPEG; nothing else is handed to a decoder.
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
    DecodePng(bytes, maxSide, out);
  } else if (bytes.substr(0, 3) == "\xFF\xD8\xFF") {
    std::vector<std::uint8_t> rgba;
    DecodeJpeg(bytes, maxSide, out, rgba);
    if (out.ok()) out.rgba = std::move(rgba);
  } else {
    out.error = "not an image (neither PNG nor JPEG)";
  }
  if (!out.ok()) {
    out.width = out.height = 0;
    out.rgba.clear();
  }
  return out;
}

// Builds each level from the one before it, halving and rounding down but never below 1: 5x3 gives
// 2x1, then 1x1. A 1x1 or empty picture gets no levels.
void MakeSmallerLevels(DecodedImage& image) {
  image.smaller.clear();
  int w = image.width, h = image.height;
  const std::vector<std::uint8_t>* src = &image.rgba;
  while (w > 1 || h > 1) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    Texture2D::Level level{nw, nh, std::vector<std::uint8_t>(static_cast<std::size_t>(nw) * nh * 4)};
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        // The clamp matters once a side is down to 1: both samples then read the same row or
        // column. With an odd side above 1 the last row or column is left out, so width 5 uses
        // columns 0 to 3.
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int c = 0; c < 4; ++c) {
          auto at = [&](int px, int py) { return (*src)[(static_cast<std::size_t>(py) * w + px) * 4 + c]; };
          // The sum is done in int, and the + 2 rounds to nearest: 10, 10, 10 and 13 give 45 / 4 =
          // 11. Four times 255 still gives 255.
          level.rgba[(static_cast<std::size_t>(y) * nw + x) * 4 + c] =
              static_cast<std::uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
        }
      }
    image.smaller.push_back(std::move(level));
    // Taken again after every push_back, since growing the vector moves the levels and would leave
    // an older pointer dangling.
    src = &image.smaller.back().rgba;
    w = nw;
    h = nh;
  }
}

DecodedImage DecodeImageFile(const std::filesystem::path& path) {
  Files::ReadResult read = Files::Read(path, kMaxImageFileBytes);
  if (!read.ok()) {
    DecodedImage out;
    out.error = "cannot be read (" + read.error + ")";
    return out;
  }
  return DecodeImage(read.text);
}

namespace {
// Has no lock, so the set must stay on the thread that runs the second callback of
// LoadTextureAsync.
std::set<std::filesystem::path>& Undecodable() {
  static std::set<std::filesystem::path> files;
  return files;
}
}  // namespace

bool IsKnownUndecodable(const std::filesystem::path& path) { return Undecodable().count(path) > 0; }
void ForgetUndecodable(const std::filesystem::path& path) { Undecodable().erase(path); }

std::shared_ptr<Texture2D> LoadTextureAsync(const std::filesystem::path& path) {
  auto texture = std::make_shared<Texture2D>();
  // The work holds only a weak reference: if the caller drops the texture meanwhile, the pixels
  // are discarded, but a failure is still recorded and logged.
  std::weak_ptr<Texture2D> target = texture;
  BackgroundWork::Run<DecodedImage>(
      [path] {
        DecodedImage image = DecodeImageFile(path);
        if (image.ok()) MakeSmallerLevels(image);
        return image;
      },
      [target, path](DecodedImage image) {
        auto t = target.lock();
        if (!image.ok()) {
          if (t) t->MarkFailed();
          Undecodable().insert(path);
          Debug::LogWarning("Image " + path.string() + " could not be decoded: " + image.error);
          return;
        }
        if (t) t->SetPixels(image.width, image.height, std::move(image.rgba), std::move(image.smaller));
      });
  return texture;
}

}  // namespace engine
