/*
 * Checks the screenshot schedule and the PNG output without opening a window. The schedule is
 * driven by handing plain time values to TakeDue, so no real time passes, and the pictures are
 * small RGBA buffers filled by hand. Encoded bytes are decoded again with stb_image and compared,
 * while the file writer is judged by its return value, its error text and the file it leaves on
 * disk.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sdl/Screenshot.h"

using sdl::Image;
using sdl::ScreenshotSchedule;

TEST(ScreenshotSchedule, TakesEachShotOnceOnTheFirstFrameAtOrPastItsMoment) {
  ScreenshotSchedule s;
  s.Add("late.png", 3.0);
  s.Add("early.png", 1.0);
  // The two ties share one moment, so only the order of adding can put a before b.
  s.Add("tie-a.png", 2.0);
  s.Add("tie-b.png", 2.0);
  EXPECT_DOUBLE_EQ(s.lastMoment(), 3.0);

  EXPECT_TRUE(s.TakeDue(0.99).empty());
  auto first = s.TakeDue(1.0);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].file, "early.png");
  EXPECT_TRUE(s.TakeDue(1.5).empty()) << "a shot is taken once";

  auto jump = s.TakeDue(5.0);  // a long frame passes several moments: all of them, in order
  ASSERT_EQ(jump.size(), 3u);
  EXPECT_EQ(jump[0].file, "tie-a.png");
  EXPECT_EQ(jump[1].file, "tie-b.png");
  EXPECT_EQ(jump[2].file, "late.png");
  EXPECT_TRUE(s.empty());
}

TEST(Screenshot, PngKeepsRowsTopDownAndEveryPixel) {
  Image img;
  img.width = 3;
  img.height = 2;
  // Six different colours, so a flipped row, a swapped column or a swapped channel would break the
  // comparison below.
  img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255};
  const std::string png = sdl::EncodePng(img);
  ASSERT_FALSE(png.empty());
  int w = 0, h = 0, n = 0;
  unsigned char* back = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                              static_cast<int>(png.size()), &w, &h, &n, 4);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<unsigned char>(back, back + 24), img.rgba);
  stbi_image_free(back);
}

TEST(Screenshot, WritingFailsCleanlyForAnEmptyImageOrAnUnwritablePlace) {
  std::string error;
  EXPECT_FALSE(sdl::WritePng(std::filesystem::temp_directory_path() / "suds-empty.png", Image{}, &error));
  EXPECT_FALSE(error.empty());

  Image one;
  one.width = one.height = 1;
  one.rgba = {1, 2, 3, 255};
  error.clear();
  // /proc takes no new folders from anyone, so this fails even when the tests run as root.
  EXPECT_FALSE(sdl::WritePng("/proc/suds-no-such-place/shot.png", one, &error));
  EXPECT_FALSE(error.empty());

  // The process id keeps parallel runs apart. Nothing here makes the folder, so WritePng has to.
  const auto path = std::filesystem::temp_directory_path() / ("suds-shot-" + std::to_string(::getpid())) / "a.png";
  ASSERT_TRUE(sdl::WritePng(path, one, &error)) << error;
  // Eight bytes is the PNG signature alone.
  EXPECT_GT(std::filesystem::file_size(path), 8u);
  std::filesystem::remove_all(path.parent_path());
}
