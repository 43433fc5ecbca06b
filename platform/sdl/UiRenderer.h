#pragma once
// Draws the UI canvases over the scene in the UI system's draw order: images (pictures from
// files, or shapes picked by the sprite's name), fill amounts, raw images, text, and the states
// of buttons (pressed, disabled), toggles and sliders.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Canvas.h"
#include "platform/engine/Graphic.h"
#include "platform/sdl/Painter2D.h"
#include "platform/sdl/TextCache.h"

namespace engine {
class Component;
class Selectable;
class Slider;
class Toggle;
class World;
}  // namespace engine

namespace sdl {

class TextureCache;

// How a picture without a file is drawn, from words in its name (case does not matter), the
// first rule that matches: "icon " then a word → that line icon (DrawIcon); "sad", "cry", "bad", "grump", "frown",
// "angry", "upset", "tear" → a sad face; "happy", "good", "smile", "grin", "face", "emoji" → a smiling face; "star" → a
// star; "rect", "rounded", "button", "panel", "bar", "fill", "gauge", "frame", "box", "popup", "dialog", "card", or a
// name whose last word is "on" or "off" ("SoundOn", "music_off") → a rounded box (an "...off" one dimmed, so a switch
// reads as off); "circle", "round", "dot", "ball", "knob", "handle", "bubble" → a disc; anything else → a plain box.
enum class SpriteLook { Box, RoundedBox, Disc, Star, HappyFace, SadFace, Icon };
SpriteLook LookOf(const engine::Sprite& sprite);
// A picture named "...off": drawn dimmed.
bool LooksSwitchedOff(const engine::Sprite& sprite);

class UiRenderer {
 public:
  UiRenderer(Painter2D& painter, TextCache& text, TextureCache& textures)
      : painter_(painter), text_(text), textures_(textures) {}

  // Draws every canvas of world over a viewport of width × height pixels.
  void Draw(engine::World& world, int width, int height);
  // Records the canvases as Draw does into a painter pass the caller ends (and may first draw
  // under, unless the pass hides the viewport).
  void Record(engine::World& world, int width, int height);
  // Rasterises ahead the labels of widgets built hidden (dialogues waiting to open), at most
  // budget new ones a call, so the frame a dialogue opens in finds its labels made. Texts set
  // as it opens are still made then.
  void PrepareHiddenText(engine::World& world, int budget);
  // Widgets drawn in the last Draw (for tests and the debug readout).
  int drawnWidgets() const { return drawn_; }
  // A label as the last Draw set it: where its letters lie (the texture's box, without the
  // halo) and its text as laid out (lines joined by line feeds, a cut one ending in an ellipsis).
  struct DrawnText {
    const engine::Text* label;
    engine::Rect letters;
    const std::string* shown;  // the text cache's, which keeps what was drawn for many frames
  };
  const std::vector<DrawnText>& drawnTexts() const { return drawnTexts_; }

 private:
  Painter2D& painter_;
  TextCache& text_;
  TextureCache& textures_;
  int drawn_ = 0;
  std::vector<DrawnText> drawnTexts_;
  std::uint64_t hiddenFor_ = 0;              // the world structure hidden_ was listed for
  std::vector<const engine::Text*> hidden_;  // hidden labels not yet looked at

  void DrawImage(const engine::Image& image, engine::Rect rect, engine::Color color);
  void DrawRawImage(const engine::RawImage& image, engine::Rect rect, engine::Color color);
  void DrawText(const engine::Text& text, engine::Rect rect, engine::Color color);
  void DrawToggle(const engine::Toggle& toggle, engine::Rect rect);
  void DrawSlider(const engine::Slider& slider, engine::Rect rect);
  void DrawFace(engine::Rect rect, engine::Color color, const std::string& spriteName);
  // The button icons, in the largest square of rect, in color: "Icon Play" (a triangle), "Icon
  // Pause", "Icon Gear", "Icon Bag", "Icon Brush", "Icon Dots", "Icon Power", "Icon Home", "Icon
  // Retry"; any other icon name is a dot.
  void DrawIcon(engine::Rect rect, engine::Color color, const std::string& spriteName);
};

}  // namespace sdl
