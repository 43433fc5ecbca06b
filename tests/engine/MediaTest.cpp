// Pictures decoded off the main thread and video clips played into a texture.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/VideoPlayer.h"
#include "platform/engine/World.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Pictures are encoded in memory, some have their headers patched to claim false sizes, and the
// decoder must return the right pixels or a reason for refusing. DecodeImage and MakeSmallerLevels
// are tested directly on bytes, without a World. Texture loading and video playback read files,
// partly from a temporary folder, and deliver their results through World::Step, so those tests
// step the world before checking state, log lines and end reports.
std::string Png(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // The cast comes first so that the product is computed in size_t and not in int.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
  std::string out;
  // The writer may hand over its output in several pieces, so the callback appends. It captures
  // nothing, as it must convert to a plain function pointer, and gets the string through the
  // context argument.
  stbi_write_png_to_func(
      [](void* to, void* data, int n) { static_cast<std::string*>(to)->append(static_cast<char*>(data), n); }, &out, w,
      h, 4, px.data(), w * 4);
  return out;
}

// Takes three bytes a pixel, without alpha. JPEG loses detail even at quality 95, so tests compare
// its colours with a tolerance.
std::string Jpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 3);
  for (std::size_t i = 0; i < px.size(); i += 3) px[i] = r, px[i + 1] = g, px[i + 2] = b;
  std::string out;
  stbi_write_jpg_to_func(
      [](void* to, void* data, int n) { static_cast<std::string*>(to)->append(static_cast<char*>(data), n); }, &out, w,
      h, 3, px.data(), 95);
  return out;
}

// A real JPEG whose frame header claims width × height.
std::string JpegClaiming(std::uint16_t width, std::uint16_t height) {
  std::string jpeg = Jpeg(8, 8, 9, 9, 9);
  // FF C0 starts the baseline frame header. Two marker bytes, two length bytes and one precision
  // byte put the height at +5 and the width at +7, high byte first: 8000 is 0x1F40, stored as 1F
  // 40.
  const std::size_t frame = jpeg.find("\xFF\xC0");
  jpeg[frame + 5] = static_cast<char>(height >> 8), jpeg[frame + 6] = static_cast<char>(height);
  jpeg[frame + 7] = static_cast<char>(width >> 8), jpeg[frame + 8] = static_cast<char>(width);
  return jpeg;
}

// A real PNG whose header claims width × height (the pixel data stays that of a tiny image).
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  std::string png = Png(4, 4, 9, 9, 9);
  // PNG numbers are big-endian: 20000 is 0x4E20 and is stored as 00 00 4E 20.
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  put(16, width);  // IHDR data starts after the 8-byte signature, length and type
  put(20, height);
  // The checksum covers the 4 type bytes and 13 data bytes from offset 12, and is stored right
  // after them at 12 + 17 = 29. With the old value the picture could be refused for its checksum
  // instead of its size.
  put(29, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));  // type + data
  return png;
}

// A small PNG whose picture-data chunk declares length bytes (far more than follow).
std::string PngWithChunkClaiming(std::uint32_t length) {
  std::string png = Png(4, 4, 9, 9, 9);
  // Offset 33 is the 8-byte signature plus 25 bytes of IHDR: length 4, type 4, data 13 and
  // checksum 4. A chunk's checksum does not cover its length, so it needs no update.
  for (int i = 0; i < 4; ++i) png[33 + i] = static_cast<char>(length >> (24 - 8 * i));  // after the IHDR chunk
  return png;
}

struct TempDir {
  fs::path dir;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "suds-media-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string and not a literal.
    dir = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The overload with an error code does not throw on a failed removal, which matters in a
    // destructor.
    fs::remove_all(dir, ec);
  }
  fs::path Write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the caller gets the path.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
};

const fs::path kClip = fs::path(SUDS_SAMPLE_CREATIVES) / "17" / "video.mp4";

}  // namespace

TEST(ImageDecoder, DecodesPicturesAndRefusesBadBytesWithAReason) {
  const std::string good = Png(3, 2, 200, 40, 10);
  const DecodedImage image = DecodeImage(good);
  ASSERT_TRUE(image.ok()) << image.error;
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.rgba[0], 200);
  EXPECT_EQ(image.rgba[1], 40);
  const DecodedImage photo = DecodeImage(Jpeg(16, 8, 200, 40, 10));
  ASSERT_TRUE(photo.ok()) << photo.error;
  EXPECT_EQ(photo.width, 16);
  EXPECT_EQ(photo.height, 8);
  // The decoder gives four bytes a pixel even for a JPEG, which has no alpha of its own; the alpha
  // is filled with 255.
  ASSERT_EQ(photo.rgba.size(), 16u * 8 * 4);
  EXPECT_NEAR(photo.rgba[0], 200, 8);
  EXPECT_NEAR(photo.rgba[1], 40, 8);
  EXPECT_EQ(photo.rgba[3], 255);
  const std::string goodJpeg = Jpeg(64, 64, 1, 2, 3);

  // The reason is looked for anywhere in the error, so the wording around it may change without
  // breaking a case.
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "empty"},
      {"text", "{\"Data\": []}\n", "not an image"},
      {"truncated", good.substr(0, good.size() / 2), "damaged"},
      {"only the signature", good.substr(0, 8), "not an image"},
      // Refused from the header, before any pixel memory: 1.6 GB (past what the reader takes at
      // all) and 256 MB (past the engine's own limit).
      {"20000 x 20000 header", PngClaiming(20000, 20000), ""},
      {"8000 x 8000 header", PngClaiming(8000, 8000), "8000x8000 pixels is larger than 4096x4096"},
      {"zero width", PngClaiming(0, 10), ""},
      // The image library reads past the end of a 16-bit PNM picture this short.
      {"16-bit PNM",
       std::string("P696\x0b"
                   "266\x0b"
                   "2999",
                   13),
       "neither PNG nor JPEG"},
      {"a chunk claiming more bytes than the file holds", PngWithChunkClaiming(0x7fffffff), "damaged"},
      {"GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00", "neither PNG nor JPEG"},
      {"JPEG cut short", goodJpeg.substr(0, goodJpeg.size() / 2), "damaged"},
      {"JPEG, its start only", "\xFF\xD8\xFF", "damaged"},
      {"JPEG 8000 x 8000 header", JpegClaiming(8000, 8000), "8000x8000 pixels is larger than 4096x4096"},
      {"JPEG zero height", JpegClaiming(8, 0), "damaged"},
  };
  for (const Case& c : cases) {
    const DecodedImage bad = DecodeImage(c.bytes);
    EXPECT_FALSE(bad.ok()) << c.what;
    EXPECT_NE(bad.error.find(c.reason), std::string::npos) << c.what << ": " << bad.error;
    // A refusal must leave no pixels behind, not even the part decoded before the damage was
    // found.
    EXPECT_TRUE(bad.rgba.empty()) << c.what;
  }
}

TEST(ImageDecoder, ATextureFillsInALaterFrameAndAFailureLogsOnceWithTheFileName) {
  TempDir tmp;
  World world;
  LogCapture log;
  auto good = LoadTextureAsync(tmp.Write("icon.png", Png(8, 8, 0, 255, 0)));
  auto bad = LoadTextureAsync(tmp.Write("broken.png", "not a picture"));
  auto missing = LoadTextureAsync(tmp.dir / "absent.png");
  EXPECT_EQ(good->state(), Texture2D::State::Loading);  // nothing is decoded on the calling thread
  // One step is expected to deliver all three results, the two failures included.
  world.Step(1.0 / 60);
  ASSERT_TRUE(good->ready());
  EXPECT_EQ(good->width(), 8);
  EXPECT_EQ(good->pixels()[1], 255);
  EXPECT_EQ(bad->state(), Texture2D::State::Failed);
  EXPECT_EQ(missing->state(), Texture2D::State::Failed);
  // One warning each for the broken and the absent file, and none for the good one.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains("broken.png could not be decoded: not an image"));
  EXPECT_TRUE(log.Contains("absent.png could not be decoded"));
  // A texture dropped before its decode finished is simply not filled.
  LoadTextureAsync(tmp.dir / "icon.png").reset();
  // Gives the result of the dropped texture a frame to arrive in, when nobody holds the texture
  // any more.
  world.Step(1.0 / 60);
}

TEST(VideoPlayer, PlaysTheClipAtItsOwnRateIntoTheTextureAndReportsItsEndOnce) {
  ASSERT_TRUE(fs::exists(kClip)) << kClip;
  World world;
  auto& player = GameObject::Create("Video").AddComponent<VideoPlayer>();
  int ends = 0;
  double endedAt = 0;
  player.loopPointReached.Add(&ends, [&](VideoPlayer& p) {
    ++ends;
    // Unscaled time is used because game time is slowed to a hundredth below.
    endedAt = world.unscaledTime();
  });
  player.url = kClip.string();
  player.Play();
  ASSERT_TRUE(player.texture()->ready());
  EXPECT_EQ(player.texture()->width(), 640);
  EXPECT_EQ(player.texture()->height(), 360);
  // Taken after Play, which has already put the first frame into the texture, so only 72 - 1 = 71
  // further changes are expected.
  std::uint64_t revisions = player.texture()->revision();
  world.SetTimeScale(0.01f);  // the clip keeps its pace behind a paused game
  // 240 steps make four seconds, one more than the clip lasts, so a second end report would be
  // caught.
  for (int i = 0; i < 60 * 4; ++i) world.Step(1.0 / 60);
  // 72 frames at 24 a second: three seconds, every frame shown.
  EXPECT_EQ(ends, 1);
  // Allows one and a half steps, 0.025 seconds, since the end can only be noticed on a step.
  EXPECT_NEAR(endedAt, 3.0, 1.5 / 60);
  EXPECT_EQ(player.texture()->revision() - revisions, 71u);
  EXPECT_FALSE(player.isPlaying());
}

TEST(VideoPlayer, AFileThatIsNotAVideoIsLoggedOnceAndEndsAsIfFinished) {
  TempDir tmp;
  World world;
  LogCapture log;
  auto& player = GameObject::Create("Video").AddComponent<VideoPlayer>();
  int ends = 0;
  player.loopPointReached.Add(&ends, [&](VideoPlayer&) { ++ends; });
  for (const char* name : {"fake.mp4", "fake.mp4", "absent.mp4"}) {
    // Only fake.mp4 is written, with the same bytes both times; absent.mp4 is never created.
    if (std::strcmp(name, "fake.mp4") == 0) tmp.Write(name, std::string(4096, 'x'));
    player.url = (tmp.dir / name).string();
    player.Play();
    world.Step(1.0 / 60);
  }
  // The end is reported for each Play, even where the warning is held back, so code waiting for
  // the end of a clip is not left hanging.
  EXPECT_EQ(ends, 3);
  EXPECT_FALSE(player.texture()->ready());
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);  // the same bad file twice: one warning
  EXPECT_TRUE(VideoPlayer::IsKnownUnplayable(tmp.dir / "fake.mp4"));
}

TEST(ImageDecoder, SmallerLevelsHalveDownToOnePixelAveragingTheirSquares) {
  DecodedImage image;
  image.width = 4;
  image.height = 2;
  image.rgba.assign(4 * 2 * 4, 0);
  // Only the red byte of the pixels in columns 2 and 3 is set; everything else stays 0.
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x) image.rgba[(y * 4 + x) * 4] = 200;  // right half red
  MakeSmallerLevels(image);
  ASSERT_EQ(image.smaller.size(), 2u);
  EXPECT_EQ(image.smaller[0].width, 2);
  EXPECT_EQ(image.smaller[0].height, 1);
  EXPECT_EQ(image.smaller[0].rgba[0], 0);
  // Index 4 is the red byte of the second pixel, whose 2 x 2 square was red throughout.
  EXPECT_EQ(image.smaller[0].rgba[4], 200);
  EXPECT_EQ(image.smaller[1].width, 1);
  // The last level averages the two pixels before it: (0 + 200) / 2 = 100.
  EXPECT_EQ(image.smaller[1].rgba[0], 100);

  // 5 x 3 becomes 2 x 1 and then 1 x 1. The same image is used again, so a count of two also shows
  // that the earlier levels were replaced and not added to.
  image.width = 5;  // odd sizes round down and keep their last column
  image.height = 3;
  image.rgba.assign(5 * 3 * 4, 60);
  MakeSmallerLevels(image);
  ASSERT_EQ(image.smaller.size(), 2u);
  EXPECT_EQ(image.smaller[0].width, 2);
  EXPECT_EQ(image.smaller[0].height, 1);
  EXPECT_EQ(image.smaller[1].rgba[3], 60);
}
