/*
 * Draws quads with the 2D painter into a 200 by 100 window, reads the pixels back and compares
 * them with worked-out colours or with a second way of painting the same picture. A pass runs
 * Begin, then Draw from back to front, then End, and it is at End that the quads reach the window,
 * so what a pass hides or lets through is asked between the last Draw and End. The count of
 * painted pixels is read after End. Text comes as textures from the text cache, and pixel rows
 * count from the bottom. The backdrop tests keep one painter over many frames and close each with
 * EndFrame.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <tuple>
#include <utility>

#include "GlFixture.h"
#include "platform/sdl/Painter2D.h"
#include "platform/sdl/TextCache.h"

using sdl::FillMask;
using sdl::Quad;

namespace {
struct PainterFixture : GlFixture {
  void SetUp() override { OpenWindow(200, 100); }
  // Makes a painter for the one quad, so nothing a painter keeps between frames can leak from one
  // case to the next.
  void DrawOne(const Quad& q) {
    Clear(0, 0, 0);
    sdl::Painter2D painter;
    ASSERT_TRUE(painter.ok());
    painter.Begin(width, height);
    painter.Draw(q);
    painter.End();
  }
  // The starting point for most quads here: opaque, untextured and exactly as large as the window.
  // Tests change only the fields they are about.
  static Quad Red() {
    Quad q;
    q.min = {0, 0};
    q.max = {200, 100};
    q.color = {1, 0, 0, 1};
    return q;
  }
};
}  // namespace

TEST_F(PainterFixture, FillMasksShowOnlyTheFilledShareFromTheirOrigin) {
  struct Probe {
    int x, y;
    bool red;
  };
  struct Case {
    const char* name;
    FillMask fill;
    float amount;
    // For the straight fills 0 is the left or bottom edge and 1 the right or top one. For the
    // radial fills 0 starts at the bottom, 2 at the top and 3 at the right. A clockwise quarter
    // from the top thus sweeps from twelve to three o'clock and fills the upper right, where (150,
    // 75) lies.
    int origin;
    // Points well inside or outside the filled part. A quarter from the right fills 200 * 0.25 =
    // 50 columns, from x = 150 on, so 190 is red and 100 is not.
    std::vector<Probe> probes;
    // Last and with a default, so that only the anticlockwise case has to give it.
    bool clockwise = true;
  } cases[] = {
      {"horizontal from the left", FillMask::Horizontal, 0.5f, 0, {{40, 50, true}, {160, 50, false}}},
      {"horizontal from the right", FillMask::Horizontal, 0.25f, 1, {{190, 50, true}, {100, 50, false}}},
      {"vertical from the bottom", FillMask::Vertical, 0.3f, 0, {{100, 10, true}, {100, 60, false}}},
      {"vertical from the top", FillMask::Vertical, 0.3f, 1, {{100, 90, true}, {100, 40, false}}},
      {"radial quarter from the top",
       FillMask::Radial,
       0.25f,
       2,
       {{150, 75, true}, {50, 75, false}, {50, 25, false}, {150, 25, false}}},
      {"radial three quarters from the top",
       FillMask::Radial,
       0.75f,
       2,
       {{150, 75, true}, {150, 25, true}, {50, 25, true}, {50, 75, false}}},
      {"radial quarter from the bottom",
       FillMask::Radial,
       0.25f,
       0,
       {{50, 25, true}, {150, 25, false}, {50, 75, false}, {150, 75, false}}},
      {"radial quarter from the right",
       FillMask::Radial,
       0.25f,
       3,
       {{150, 25, true}, {150, 75, false}, {50, 25, false}}},
      {"radial quarter from the top, anticlockwise",
       FillMask::Radial,
       0.25f,
       2,
       {{50, 75, true}, {150, 75, false}, {50, 25, false}},
       false},
      {"full", FillMask::Horizontal, 1.0f, 0, {{1, 1, true}, {198, 98, true}}},
      {"empty", FillMask::Horizontal, 0.0f, 0, {{1, 1, false}, {100, 50, false}}},
  };
  for (const Case& c : cases) {
    Quad q = Red();
    q.fill = c.fill;
    q.fillAmount = c.amount;
    q.fillOrigin = c.origin;
    q.fillClockwise = c.clockwise;
    DrawOne(q);
    const sdl::Image img = Read();
    for (const Probe& p : c.probes)
      EXPECT_EQ(IsColor(At(img, p.x, p.y), 255, 0, 0), p.red) << c.name << " at " << p.x << "," << p.y;
  }
}

TEST_F(PainterFixture, RoundShapesLeaveTheirCornersEmptyAndBlendByAlpha) {
  Quad ellipse = Red();
  ellipse.shape = sdl::Shape::Ellipse;
  DrawOne(ellipse);
  sdl::Image img = Read();
  EXPECT_TRUE(IsColor(At(img, 100, 50), 255, 0, 0));
  // Outside the ellipse, whose half axes are 100 and 50: (97 / 100)² + (47 / 50)² is about 1.8,
  // and anything over 1 is outside.
  EXPECT_TRUE(IsColor(At(img, 3, 3), 0, 0, 0));
  EXPECT_TRUE(IsColor(At(img, 196, 96), 0, 0, 0));

  Quad rounded = Red();
  rounded.shape = sdl::Shape::RoundedRect;
  rounded.cornerRadius = 30;
  rounded.color = {1, 1, 1, 0.5f};
  DrawOne(rounded);
  img = Read();
  // The corner's circle is centred at (30, 30). The middle of this pixel is 28.5 away from it on
  // both axes, about 40 in all, which is more than the radius of 30.
  EXPECT_TRUE(IsColor(At(img, 1, 1), 0, 0, 0)) << "corner outside the radius";
  EXPECT_TRUE(IsColor(At(img, 100, 1), 128, 128, 128, 3)) << "half white over black";
}

TEST_F(PainterFixture, TextLandsInsideItsQuadInItsColour) {
  sdl::TextCache text;
  ASSERT_TRUE(text.ok()) << "fonts-dejavu-core must be installed";
  const sdl::TextTexture& t = text.Get("gyp", 40, 0, sdl::TextAlign::Center);
  ASSERT_NE(t.texture, 0u);
  EXPECT_GT(t.width, t.height) << "a word is wider than tall";
  Quad q;
  // The quad is exactly as large as the texture, one texel to a pixel, so the letters are not
  // scaled and the margins below can be counted in rows.
  q.min = {20, 20};
  q.max = {20.0f + t.width, 20.0f + t.height};
  q.color = {0, 1, 0, 1};
  q.texture = t.texture;
  DrawOne(q);
  const sdl::Image img = Read();
  int inside = 0, outside = 0, low = 1 << 30, high = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = At(img, x, y);
      // Only pixels at least half green count as text, which leaves the faint edges of the letters
      // out of the counts and margins.
      if (p[1] < 128) continue;
      EXPECT_LT(p[0], 40) << "text is tinted green, not white";
      const bool in = x >= q.min.x && x < q.max.x && y >= q.min.y && y < q.max.y;
      (in ? inside : outside)++;
      low = std::min(low, y), high = std::max(high, y);
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  // Upright, the descenders of "gyp" nearly reach the quad's bottom while the space above the
  // x-height stays empty; an upside-down texture turns that round.
  const int bottomMargin = low - static_cast<int>(q.min.y);
  // The quad's upper edge is exclusive, hence the 1: with max.y at 60 the last row is 59, and text
  // reaching it has a margin of 0.
  const int topMargin = static_cast<int>(q.max.y) - 1 - high;
  EXPECT_LT(bottomMargin * 2, topMargin) << "bottom " << bottomMargin << ", top " << topMargin;
  int w = 0, h = 0;
  ASSERT_TRUE(text.Measure("gyp", 40, &w, &h));
  EXPECT_EQ(w, t.width);
}

// Stripes one texel wide: their smaller levels are an even grey, so trilinear filtering greys a
// texture out as soon as it is drawn at all smaller, while its full level alone keeps them.
TEST_F(PainterFixture, AMippedTextureDrawnAboveHalfItsSizeIsReadFromItsFullLevelAlone) {
  // Everything starts white and opaque, then the odd columns lose their three colour bytes. Alpha
  // stays at 255, so the texture may be declared opaque below.
  std::vector<std::uint8_t> stripes(64 * 64 * 4, 255);
  for (int y = 0; y < 64; ++y)
    for (int x = 1; x < 64; x += 2) std::fill_n(&stripes[(y * 64 + x) * 4], 3, 0);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, stripes.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  // The texture itself asks for trilinear filtering. At 1.33 texels a pixel the level is
  // log2(1.33), about 0.4, so its own setting would mix in some 40 percent of the grey level, and
  // the painter has to override it for the larger quad.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  Clear(0, 0, 0);
  sdl::Painter2D painter;
  painter.Begin(width, height);
  auto draw = [&](float x, float side) {
    Quad q;
    q.min = {x, 10};
    q.max = {x + side, 10 + side};
    q.texture = texture;
    q.textureIsOpaque = true;
    q.mippedTexels = {64, 64};
    painter.Draw(q);
  };
  draw(10, 48);   // 1.33 texels a pixel
  draw(100, 18);  // 3.6: between the greys of the next two levels
  painter.End();
  GLint sampler = -1;
  // A bound sampler object takes precedence over a texture's own filter settings, so one left
  // bound by the painter would change how later drawing reads its textures.
  glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
  EXPECT_EQ(sampler, 0) << "what draws after the pass reads textures as they are set";
  glDeleteTextures(1, &texture);
  const sdl::Image img = Read();
  int low = 255, high = 0;
  // Stays two columns clear of the quad's sides, at 10 and 58, so the black around it cannot pass
  // for a dark stripe.
  for (int x = 12; x < 56; ++x)
    low = std::min<int>(low, At(img, x, 30)[0]), high = std::max<int>(high, At(img, x, 30)[0]);
  EXPECT_GT(high - low, 140) << "the stripes stay sharp (trilinear would blend in the grey level)";
  for (int x = 101; x < 117; ++x)
    EXPECT_TRUE(IsColor(At(img, x, 18), 128, 128, 128, 16))
        << "drawn at under a third of its size, it is grey at x " << x;
}

TEST_F(PainterFixture, UnusedTextTexturesAreFreedAfterTheirFrames) {
  sdl::TextCache text;
  ASSERT_TRUE(text.ok());
  text.Get("a", 20, 0, sdl::TextAlign::Left);
  text.Get("b", 20, 0, sdl::TextAlign::Left);
  for (int i = 0; i < 3; ++i) {
    // Asking for "a" again before each EndFrame keeps it in use, while "b" was last asked for
    // before the first one.
    text.Get("a", 20, 0, sdl::TextAlign::Left);
    text.EndFrame(2);
  }
  EXPECT_EQ(text.size(), 1u) << "\"b\" was not drawn for three frames";
}

TEST_F(PainterFixture, AHaloMatchesItsEightLayersUnderTheLetters) {
  sdl::TextCache text;
  ASSERT_TRUE(text.ok());
  const float d = 2.2f;
  const sdl::TextTexture& t = text.Get("Ag", 36, 0, sdl::TextAlign::Left);
  // The first texture's entry is still read after this second Get, so the cache must not move its
  // entries when it adds one.
  const sdl::TextTexture& haloed = text.Get("Ag", 36, 0, sdl::TextAlign::Left, d);
  ASSERT_NE(t.texture, 0u);
  ASSERT_NE(haloed.texture, t.texture);
  // The halo's reach of 2.2 pixels rounded up to whole texels. The width reported leaves this
  // padding out, so it equals that of the plain text.
  ASSERT_EQ(haloed.pad, 3);
  ASSERT_EQ(haloed.width, t.width);
  Quad letters;
  letters.min = {30, 25};
  letters.max = {letters.min.x + t.width, letters.min.y + t.height};
  letters.texture = t.texture;
  letters.color = {1, 0.8f, 0.1f, 0.9f};
  const engine::Color haloColor{0, 0, 0.3f, 0.5f};
  auto paint = [&](bool oneQuad) {
    Clear(0.4f, 0.6f, 0.4f);
    sdl::Painter2D painter;
    painter.Begin(width, height);
    if (oneQuad) {
      Quad q = letters;
      // Grown by the padding of 3 on every side, so that the letters in the haloed texture land on
      // the same pixels as the plain ones.
      q.min -= engine::Vector2{3};
      q.max += engine::Vector2{3};
      q.texture = haloed.texture;
      q.haloed = true;
      q.haloColor = haloColor;
      painter.Draw(q);
    } else {
      // Eight copies around the letters at the halo's distance. The diagonals use 0.7 on both
      // axes, 0.7 * 2.2 = 1.54, which is about 2.18 away, nearly the 2.2 of the straight ones. The
      // first entry names the pair type for the bare braces after it.
      for (const auto& [dx, dy] : {std::pair{1.0f, 0.0f},
                                   {-1.0f, 0.0f},
                                   {0.0f, 1.0f},
                                   {0.0f, -1.0f},
                                   {0.7f, 0.7f},
                                   {-0.7f, 0.7f},
                                   {0.7f, -0.7f},
                                   {-0.7f, -0.7f}}) {
        Quad layer = letters;
        layer.min += engine::Vector2{dx * d, dy * d};
        layer.max += engine::Vector2{dx * d, dy * d};
        layer.color = haloColor;
        painter.Draw(layer);
      }
      // The letters go last, over all eight copies. Painted earlier they would be tinted by the
      // halo.
      painter.Draw(letters);
    }
    painter.End();
    return Read();
  };
  const sdl::Image layered = paint(false), halo = paint(true);
  int worst = 0, haloOnly = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t *a = At(layered, x, y), *b = At(halo, x, y);
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(a[k] - b[k]));
      const bool outside = x < letters.min.x || x >= letters.max.x || y < letters.min.y || y >= letters.max.y;
      // 102, 153, 102 is the cleared background, 0.4 and 0.6 of 255. A pixel outside the letters'
      // quad that differs from it can only come from the halo.
      haloOnly += outside && !IsColor(b, 102, 153, 102, 4);
    }
  // Where a copy covers a pixel in part, the summed coverage lays a little more halo than
  // compounding the copies one by one would.
  EXPECT_LE(worst, 16) << "one quad blends as the nine did";
  EXPECT_GT(haloOnly, 0) << "the halo reaches outside the letters' place";
}

TEST_F(PainterFixture, QuadsUnderOneThatHidesTheViewportAreNotPainted) {
  struct Case {
    const char* name;
    void (*change)(Quad&);
    bool hides;
    // Follows the field above unless a case gives its own value. Two cases do: rounded corners and
    // a missing column leave part of the viewport open, yet the small quad at 10 to 20 is still
    // wholly covered.
    bool hidesTheSmallOne = hides;  // every pixel the small quad under it reaches is painted opaque
  } cases[] = {
      {"opaque rectangle over the viewport", [](Quad&) {}, true},
      {"reaching past the viewport",
       [](Quad& q) {
         q.min = {-5, -5}, q.max = {300, 300};
       },
       true},
      {"opaque texture", [](Quad& q) { q.texture = 1, q.textureIsOpaque = true; }, true},
      {"texture with see-through texels", [](Quad& q) { q.texture = 1; }, false},
      {"translucent", [](Quad& q) { q.color.a = 0.99f; }, false},
      {"rounded corners", [](Quad& q) { q.shape = sdl::Shape::RoundedRect, q.cornerRadius = 4; }, false, true},
      {"part filled", [](Quad& q) { q.fill = FillMask::Horizontal, q.fillAmount = 0.5f; }, false},
      {"turned", [](Quad& q) { q.rotation = 90; }, false},
      {"one pixel short", [](Quad& q) { q.max.x = 199; }, false, true},
  };
  for (const Case& c : cases) {
    Clear(0, 0, 0);
    sdl::Painter2D painter;
    painter.Begin(width, height);
    Quad under = Red();
    under.min = {10, 10}, under.max = {20, 20};
    painter.Draw(under);
    Quad cover = Red();
    cover.color = {0, 0, 1, 1};
    c.change(cover);
    painter.Draw(cover);
    Quad over = under;
    // The same square again, half transparent and on top, so it hides nothing and has to be
    // painted in each case.
    over.color.a = 0.5f;
    painter.Draw(over);
    EXPECT_EQ(painter.HidesViewport(), c.hides) << c.name;
    // The whole area is counted, without cutting it to the window or to the filled part: the cover
    // reaching past the viewport counts 305 * 305 = 93025 pixels.
    const double coverPixels = static_cast<double>(cover.max.x - cover.min.x) * (cover.max.y - cover.min.y);
    painter.End();
    // The 100 is the square on top, and the one underneath adds another 100 only where it is not
    // hidden. The translucent cover gives 20000 + 100 + 100 = 20200, the rounded one 20000 + 100 =
    // 20100.
    EXPECT_DOUBLE_EQ(painter.paintedPixels(), coverPixels + 100 + (c.hidesTheSmallOne ? 0 : 100)) << c.name;
    // The textured case uses a texture name with no picture loaded for it here, so its pixel count
    // is checked but its colours are not.
    if (c.hides && !cover.texture) {
      const sdl::Image img = Read();
      EXPECT_TRUE(IsColor(At(img, 100, 50), 0, 0, 255, 0)) << c.name << ": the cover's colour, all over";
      EXPECT_TRUE(IsColor(At(img, 15, 15), 128, 0, 127, 1)) << c.name << ": the half red over it";
    }
  }
}

// Full-window translucent rectangles laid through the colours of what is under them paint what
// painting them over it does, and shade no pixels of their own.
TEST_F(PainterFixture, FullWindowShadesLaidThroughTheQuadsUnderThemLookAsIfPaintedOverThem) {
  const engine::Color background{0.2f, 0.5f, 0.9f, 1};
  auto pass = [&](bool laidThrough) {
    sdl::Painter2D painter;
    painter.Begin(width, height);
    Quad disc = Red();
    disc.shape = sdl::Shape::Ellipse;
    disc.min = {10, 10}, disc.max = {90, 90};
    disc.color = {0.1f, 0.9f, 0.2f, 0.6f};
    painter.Draw(disc);
    Quad shade = Red();
    // Reaches 4 pixels past the window on every side, so it measures 208 by 108, and that is the
    // area counted for it at the end.
    shade.min = {-4, -4}, shade.max = {204, 104};
    shade.color = {0, 0, 0, 0.5f};
    painter.Draw(shade);
    // Lies between the two shades, so only the second may tint it, while the disc below takes
    // both. Folding the shades into the wrong quads would show up here.
    Quad box = Red();
    box.min = {60, 20}, box.max = {150, 80};
    box.color = {1, 0.3f, 0, 0.7f};
    box.shape = sdl::Shape::RoundedRect, box.cornerRadius = 12;
    painter.Draw(box);
    shade.color = {1, 1, 1, 0.3f};
    painter.Draw(shade);
    Quad top = Red();
    top.min = {120, 40}, top.max = {190, 95};
    top.color = {0.9f, 0.8f, 0.1f, 1};
    painter.Draw(top);
    // Asking for the map is also what makes End lay the shades through the quads instead of
    // painting them. The caller then has to colour what lies under the pass itself, here the clear
    // colour.
    const engine::Color under = laidThrough ? painter.MapUnderPass()(background) : background;
    // Clearing after the Draw calls works because the quads are painted only at End. It cannot
    // come earlier, since the map is known only once the whole pass has been drawn.
    Clear(under.r, under.g, under.b);
    painter.End();
    return std::pair{Read(), painter.paintedPixels()};
  };
  const auto [painted, paintedPixels] = pass(false);
  const auto [laid, laidPixels] = pass(true);
  int worst = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(At(painted, x, y)[k] - At(laid, x, y)[k]));
  EXPECT_LE(worst, 2);
  // The blue of the background is 0.9, halved by the black shade to 0.45, then 0.45 * 0.7 + 0.3 =
  // 0.615 under the white one, which is 157 of 255.
  EXPECT_TRUE(IsColor(At(laid, 5, 5), 94, 121, 157, 2)) << "the background under both shades";
  EXPECT_TRUE(IsColor(At(laid, 150, 70), 230, 204, 26, 1)) << "the quad over both is untouched";
  EXPECT_DOUBLE_EQ(paintedPixels - laidPixels, 2 * 208.0 * 108.0);
}

// An opaque rounded box is painted as a plain middle band and rounded edges: every pixel still
// has the coverage of the whole shape (no seam, no gap, no doubled edge), wherever its edges fall.
TEST_F(PainterFixture, AnOpaqueRoundedBoxPaintedInPiecesHasTheWholeShapesCoverage) {
  for (const auto& [lo, hi, radius] : {std::tuple{engine::Vector2{10.3f, 10.7f}, engine::Vector2{150.6f, 90.2f}, 12.0f},
                                       {engine::Vector2{20, 5}, engine::Vector2{180, 95}, 30.0f},
                                       {engine::Vector2{0.5f, 30.25f}, engine::Vector2{199.5f, 60.75f}, 4.5f}}) {
    Quad box = Red();
    box.shape = sdl::Shape::RoundedRect;
    box.min = lo, box.max = hi, box.cornerRadius = radius;
    box.color = {0.9f, 0.6f, 0.2f, 1};
    DrawOne(box);
    const sdl::Image img = Read();
    const engine::Vector2 size = hi - lo, half = size * 0.5f;
    // A radius cannot exceed half the shorter side. None of the three boxes reaches that limit:
    // the third is 30.5 high and has a radius of 4.5.
    const float r = std::min(radius, 0.5f * std::min(size.x, size.y));
    int worst = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const engine::Vector2 p{x + 0.5f, y + 0.5f};
        // A pixel belongs to the box only if its centre does, with the upper edges exclusive.
        // Pixels whose centre falls outside get nothing, even where the shape touches them.
        const bool inside = p.x >= lo.x && p.x < hi.x && p.y >= lo.y && p.y < hi.y;
        const engine::Vector2 q = glm::abs(p - (lo + half)) - (half - engine::Vector2{r});
        // The signed distance from the pixel's centre to the rounded outline, negative inside. The
        // first term measures from the corner circles and the second handles points deep inside,
        // where both parts of q are negative.
        const float d = glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
        // Coverage falls from 1 to 0 over one pixel across the outline. With the left edge at
        // 10.3, pixel 10 has its centre at 10.5, so d is -0.2 and the coverage 0.7.
        const float coverage = inside ? std::clamp(0.5f - d, 0.0f, 1.0f) : 0.0f;
        const int want[3] = {int(std::lround(0.9f * coverage * 255)), int(std::lround(0.6f * coverage * 255)),
                             int(std::lround(0.2f * coverage * 255))};
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(At(img, x, y)[k] - want[k]));
      }
    EXPECT_LE(worst, 2) << "box from " << lo.x << "," << lo.y;
  }
}

// The whole pixels a quad paints opaque: what the scene under the pass need not shade, and what
// hides a quad under it in the pass.
TEST_F(PainterFixture, OpaqueRectsAreTheWholePixelsAQuadPaintsOpaque) {
  struct Case {
    const char* name;
    void (*change)(Quad&);
    // Left, bottom, right and top, with the last two exclusive. Lower edges round up and upper
    // ones down, so 20.4 to 119.5 becomes 21 to 119. The rounded box loses a column at each side,
    // whose pixels are shaded as edges, and its radius at the bottom and top: 10 + 8 = 18 and 60 -
    // 8 = 52.
    sdl::PixelRect want;  // empty: none
  } cases[] = {
      {"a rectangle on whole pixels", [](Quad&) {}, {20, 10, 120, 60}},
      {"a rectangle between pixels",
       [](Quad& q) {
         q.min = {20.4f, 10.6f}, q.max = {119.5f, 59.9f};
       },
       {21, 11, 119, 59}},
      {"a rounded box: its band between the corners",
       [](Quad& q) { q.shape = sdl::Shape::RoundedRect, q.cornerRadius = 8; },
       {21, 18, 119, 52}},
      {"translucent", [](Quad& q) { q.color.a = 0.9f; }, {}},
      {"see-through texels", [](Quad& q) { q.texture = 1; }, {}},
      {"part filled", [](Quad& q) { q.fill = FillMask::Vertical, q.fillAmount = 0.5f; }, {}},
      {"turned", [](Quad& q) { q.rotation = 10; }, {}},
      {"an ellipse", [](Quad& q) { q.shape = sdl::Shape::Ellipse; }, {}},
      {"an outlined box", [](Quad& q) { q.shape = sdl::Shape::RoundedRect, q.cornerRadius = 8, q.outline = 2; }, {}},
  };
  for (const Case& c : cases) {
    sdl::Painter2D painter;
    painter.Begin(width, height);
    Quad q = Red();
    q.min = {20, 10}, q.max = {120, 60};
    c.change(q);
    painter.Draw(q);
    // Asked before End, while the pass is still open.
    const auto rects = painter.OpaqueRects();
    if (c.want.empty()) {
      EXPECT_TRUE(rects.empty()) << c.name;
    } else {
      ASSERT_EQ(rects.size(), 1u) << c.name;
      EXPECT_EQ(std::tie(rects[0].x0, rects[0].y0, rects[0].x1, rects[0].y1),
                std::tie(c.want.x0, c.want.y0, c.want.x1, c.want.y1))
          << c.name;
    }
    painter.End();
  }
}

// A quad every pixel of which a later opaque one paints is left out, and the picture is the one
// painting it would give; a quad reaching one pixel out from under it is painted.
TEST_F(PainterFixture, AQuadWhollyUnderALaterOpaqueOneIsNotPainted) {
  sdl::TextCache text;
  ASSERT_TRUE(text.ok());
  const sdl::TextTexture& t = text.Get("Hi", 20, 0, sdl::TextAlign::Left, 2);
  ASSERT_NE(t.texture, 0u);
  // The card, over a label at labelX when one is given.
  auto paint = [&](std::optional<float> labelX) {
    Clear(0, 0, 0);
    sdl::Painter2D painter;
    painter.Begin(width, height);
    // Tests whether a position was given, not its value, so a label at 0 would still be drawn.
    if (labelX) {
      Quad label;
      // The texture holds the halo's padding around the text, so the quad grows by it on each side
      // and the text itself starts at labelX.
      label.min = {*labelX - t.pad, 40.0f - t.pad}, label.max = {*labelX + t.width + t.pad, 40.0f + t.height + t.pad};
      label.texture = t.texture;
      label.haloed = true, label.haloColor = {1, 1, 1, 0.5f};
      painter.Draw(label);
    }
    Quad card = Red();
    // With rounded corners only the card's inner band hides what is under it, here rows 26 to 84
    // of its 20 to 90. The label has to lie within that band to be left out.
    card.shape = sdl::Shape::RoundedRect, card.cornerRadius = 6;
    card.min = {30, 20}, card.max = {170, 90};
    painter.Draw(card);
    painter.End();
    return std::pair{Read(), painter.paintedPixels()};
  };
  const auto [cardOnly, cardPixels] = paint(std::nullopt);
  const auto [covered, coveredPixels] = paint(60.0f);
  EXPECT_DOUBLE_EQ(coveredPixels, cardPixels) << "the label is left out";
  int differ = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t *a = At(cardOnly, x, y), *b = At(covered, x, y);
      differ += !IsColor(b, a[0], a[1], a[2], 0);
    }
  EXPECT_EQ(differ, 0);
  // The card's band starts at x = 31 (its side edges are shaded): a halo from 30.5 reaches out.
  EXPECT_GT(paint(32.5f).second, cardPixels) << "a label reaching the card's edge is painted";
}

namespace {
// A full-window picture of four texels, the top row green and the bottom one blue (so a copy
// turned upside down shows), drawn frame after frame under a small red mark.
struct BackdropFixture : PainterFixture {
  GLuint texture = 0;
  // Kept for the whole test, because the picture it holds from frame to frame belongs to it. A new
  // painter for each frame would never reuse one.
  std::optional<sdl::Painter2D> painter;  // made once the window is
  Quad back = Red();
  void SetUp() override {
    PainterFixture::SetUp();
    painter.emplace();
    glGenTextures(1, &texture);
    Upload(255, 255);
    back.texture = texture;
    back.textureIsOpaque = true;
    // Tells the painter which texels the texture holds. Upload replaces them under the same
    // texture name, so a test has to raise this number with each upload.
    back.textureSerial = 1;
    back.color = {1, 1, 1, 1};
  }
  void TearDown() override {
    painter.reset();
    glDeleteTextures(1, &texture);
  }
  void Upload(std::uint8_t topGreen, std::uint8_t bottomBlue) {
    const std::uint8_t texels[] = {0, topGreen, 0,          255, 0, topGreen, 0,          255,
                                   0, 0,        bottomBlue, 255, 0, 0,        bottomBlue, 255};
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // The texture has a single level, and GL's default minifying filter needs mipmaps, without
    // which the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without clamping, the linear filter would blend the green and blue rows into each other at
    // the window's top and bottom edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  sdl::Image Frame(bool withBack = true) {
    Clear(0, 0, 0);
    painter->Begin(width, height);
    if (withBack) painter->Draw(back);
    Quad mark = Red();
    mark.min = {10, 10}, mark.max = {20, 20};
    painter->Draw(mark);
    painter->End();
    // Closes the frame for the painter, which is how it can tell a picture seen again from one
    // that has gone.
    painter->EndFrame();
    return Read();
  }
  // The colours at the top and at the bottom of the window.
  static bool Shows(const sdl::Image& img, std::array<int, 3> top, std::array<int, 3> bottom) {
    // The two rows of texels have their centres at y = 75 and y = 25. The probes lie beyond them,
    // where clamping gives the pure colour of one row, and well away from the red mark.
    return IsColor(At(img, 100, 90), top[0], top[1], top[2]) &&
           IsColor(At(img, 100, 10), bottom[0], bottom[1], bottom[2]);
  }
};
}  // namespace

TEST_F(BackdropFixture, AFullWindowPictureKeptFromFrameToFrameShowsWhatPaintingItWouldAndNothingStale) {
  auto same = [&](const sdl::Image& a, const sdl::Image& b) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (!IsColor(At(a, x, y), At(b, x, y)[0], At(b, x, y)[1], At(b, x, y)[2], 0)) return false;
    return true;
  };
  const sdl::Image painted = Frame();
  EXPECT_FALSE(painter->holdingBackdrop()) << "a picture seen once is not kept";
  ASSERT_TRUE(Shows(painted, {0, 255, 0}, {0, 0, 255}));
  // The second frame with the same picture is the one in which the painter takes its copy. The
  // frame after it is the first that can be shown from that copy.
  EXPECT_TRUE(same(Frame(), painted));
  EXPECT_TRUE(painter->holdingBackdrop());
  EXPECT_TRUE(same(Frame(), painted)) << "copied, it shows what painting it showed, the later quads over it";

  // The copy held now has the old tint in it, so it must not be used for the next frame.
  back.color = {0.5f, 0.5f, 0.5f, 1};
  EXPECT_TRUE(Shows(Frame(), {0, 128, 0}, {0, 0, 128})) << "a new tint";
  EXPECT_TRUE(Shows(Frame(), {0, 128, 0}, {0, 0, 128}));
  Upload(100, 255);
  back.textureSerial = 2;
  // The tint still applies to the new texels: 100 * 0.5 = 50 for the green and 255 * 0.5, about
  // 128, for the blue.
  EXPECT_TRUE(Shows(Frame(), {0, 50, 0}, {0, 0, 128})) << "new texels";
  EXPECT_TRUE(Shows(Frame(), {0, 50, 0}, {0, 0, 128}));
  EXPECT_TRUE(Shows(Frame(), {0, 50, 0}, {0, 0, 128}));

  Frame(false);
  EXPECT_FALSE(painter->holdingBackdrop()) << "let go in a frame without it";
}

TEST_F(BackdropFixture, ANewPicturesFirstFrameShowsItsAverageColourTintedAndTheNextThePicture) {
  // Giving an average colour is what brings in the plain first frame. The test above leaves it
  // unset and sees the picture itself at once.
  back.textureMean = {0, 0.5f, 0.5f, 1};
  EXPECT_TRUE(Shows(Frame(), {0, 128, 128}, {0, 128, 128})) << "the first frame";
  EXPECT_TRUE(Shows(Frame(), {0, 255, 0}, {0, 0, 255})) << "the next";
  EXPECT_TRUE(IsColor(At(Read(), 15, 15), 255, 0, 0)) << "under the later quads";
  back.color = {0.5f, 0.5f, 0.5f, 1};
  EXPECT_TRUE(Shows(Frame(), {0, 128, 0}, {0, 0, 128})) << "a new tint of the same picture is painted at once";
  Upload(100, 255);
  back.textureSerial = 2;
  // The average is tinted like the picture would be: 0.5 * 0.5 = 0.25, which is 64 of 255. The new
  // serial starts this over, where the new tint alone did not.
  EXPECT_TRUE(Shows(Frame(), {0, 64, 64}, {0, 64, 64})) << "new texels: a new picture";
  EXPECT_TRUE(Shows(Frame(), {0, 50, 0}, {0, 0, 128}));
}
