// Sections: looks of pictures by name; the draw loop (tints, pressed dip); images and their
// fills; faces; raw images; text with its outline; toggles and sliders.
#include "platform/sdl/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Selectable.h"
#include "platform/engine/TextMarkup.h"
#include "platform/engine/TextUtil.h"
#include "platform/engine/UiSystem.h"
#include "platform/engine/World.h"
#include "platform/sdl/TextureCache.h"

namespace sdl {

namespace {

bool HasWord(const std::string& lower, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (lower.find(w) != std::string::npos) return true;
  return false;
}

Quad QuadOf(engine::Rect r, engine::Color color) {
  Quad q;
  q.min = r.min();
  q.max = r.max();
  q.color = color;
  return q;
}

// A pressed button (and what sits on it) dips a little towards its centre.
engine::Rect Pressed(engine::Rect r, engine::Vector2 centre) {
  constexpr float k = 0.94f;
  const engine::Vector2 lo = centre + (r.min() - centre) * k;
  return {lo.x, lo.y, r.width * k, r.height * k};
}

float Luminance(engine::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

}  // namespace

namespace {
bool EndsWith(const std::string& s, const char* tail) {
  const std::size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}
// "SoundOn", "sound_on", "sound on" (not "Icon"): the name's last word is on or off.
bool LastWordIs(const std::string& name, const char* word) {
  const std::string lower = engine::ToLowerAscii(name), w = word;
  if (!EndsWith(lower, word) || lower.size() == w.size()) return lower == w;
  const char before = name[name.size() - w.size() - 1];
  const char first = name[name.size() - w.size()];
  return before == '_' || before == '-' || before == ' ' ||
         (std::isupper(static_cast<unsigned char>(first)) && !std::isupper(static_cast<unsigned char>(before)));
}
}  // namespace

SpriteLook LookOf(const engine::Sprite& sprite) {
  const std::string n = engine::ToLowerAscii(sprite.name);
  if (n.rfind("icon ", 0) == 0) return SpriteLook::Icon;
  const bool sad = HasWord(n, {"sad", "cry", "bad", "grump", "frown", "angry", "upset", "tear"});
  if (sad) return SpriteLook::SadFace;
  if (HasWord(n, {"happy", "good", "smile", "grin", "face", "emoji"})) return SpriteLook::HappyFace;
  if (HasWord(n, {"star"})) return SpriteLook::Star;
  if (HasWord(n, {"rect", "rounded", "button", "panel", "bar", "fill", "gauge", "frame", "box", "popup", "dialog",
                  "card"}) ||
      LastWordIs(sprite.name, "on") || LastWordIs(sprite.name, "off"))
    return SpriteLook::RoundedBox;
  if (HasWord(n, {"circle", "round", "dot", "ball", "knob", "handle", "bubble"})) return SpriteLook::Disc;
  return SpriteLook::Box;
}

bool LooksSwitchedOff(const engine::Sprite& sprite) { return LastWordIs(sprite.name, "off"); }

void UiRenderer::Draw(engine::World& world, int width, int height) {
  Record(world, width, height);
  painter_.End();
}

void UiRenderer::Record(engine::World& world, int width, int height) {
  drawn_ = 0;
  drawnTexts_.clear();
  textures_.Sweep();
  painter_.Begin(width, height);
  const std::vector<engine::Component*>& list = world.ui().DrawList(world);
  for (engine::Component* c : list) {
    auto* graphic = engine::As<engine::Graphic>(c);
    auto* toggle = engine::As<engine::Toggle>(c);
    auto* slider = engine::As<engine::Slider>(c);
    if (!graphic && !toggle && !slider) continue;
    const engine::RectTransform* rt = c->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    engine::Rect rect = rt->screenRect();
    if (rect.width <= 0 || rect.height <= 0) continue;

    // The nearest selectable on this object or above it sets the pressed dip; its own graphic
    // takes its tint, and a disabled one dims what sits on it.
    engine::Color color = graphic ? graphic->color : engine::colors::white;
    for (engine::Transform* t = &c->transform(); t; t = t->parent()) {
      auto* sel = t->gameObject().GetComponent<engine::Selectable>();
      if (!sel || !sel->isActiveAndEnabled()) continue;
      if (graphic && &t->gameObject() == &c->gameObject())
        color *= sel->tint();
      else if (!sel->interactable)
        color.a *= sel->disabledColor.a;
      if (sel->pressed())
        if (const auto* srt = sel->GetComponent<engine::RectTransform>())
          rect = Pressed(rect, srt->screenRect().center());
      break;
    }

    if (auto* text = engine::As<engine::Text>(c))
      DrawText(*text, rect, color);
    else if (auto* image = engine::As<engine::Image>(c))
      DrawImage(*image, rect, color);
    else if (auto* raw = engine::As<engine::RawImage>(c))
      DrawRawImage(*raw, rect, color);
    else if (toggle)
      DrawToggle(*toggle, rect);
    else if (slider)
      DrawSlider(*slider, rect);
    ++drawn_;
  }
}

void UiRenderer::DrawImage(const engine::Image& image, engine::Rect rect, engine::Color color) {
  Quad q = QuadOf(rect, color);
  if (image.type == engine::Image::Type::Filled) {
    q.fillAmount = image.visibleFill();
    q.fillOrigin = image.fillOrigin;
    q.fillClockwise = image.fillClockwise;
    switch (image.fillMethod) {
      case engine::Image::FillMethod::Horizontal: q.fill = FillMask::Horizontal; break;
      case engine::Image::FillMethod::Vertical: q.fill = FillMask::Vertical; break;
      case engine::Image::FillMethod::Radial360: q.fill = FillMask::Radial; break;
    }
  }
  // A filled image is a gauge: its empty share shows as a faint track, so a part-filled pie or
  // bar reads as "this much of the whole".
  auto draw = [&](Quad shown) {
    if (shown.fill != FillMask::None && shown.fillAmount < 1.0f) {
      Quad track = shown;
      track.fill = FillMask::None;
      track.color = {shown.color.r * 0.4f, shown.color.g * 0.4f, shown.color.b * 0.4f, shown.color.a * 0.3f};
      painter_.Draw(track);
    }
    painter_.Draw(shown);
  };
  if (image.sprite.hasFile()) {
    const Texture& t = textures_.Get(image.sprite.path);
    if (t.id) {
      q.texture = t.id;
      q.textureIsOpaque = t.opaque;
      q.textureSerial = t.serial;
      q.mippedTexels = {static_cast<float>(t.mippedWidth), static_cast<float>(t.mippedHeight)};
      draw(q);
      return;
    }
  }
  const float side = std::min(rect.width, rect.height);
  if (LooksSwitchedOff(image.sprite)) q.color.a *= 0.45f;  // an "...Off" picture reads as switched off
  switch (LookOf(image.sprite)) {
    case SpriteLook::Box: break;
    case SpriteLook::RoundedBox:
      q.shape = Shape::RoundedRect;
      q.cornerRadius = std::min(side * 0.3f, 24.0f);
      break;
    case SpriteLook::Disc: q.shape = Shape::Ellipse; break;
    case SpriteLook::Star: {
      q.shape = Shape::Star;
      const engine::Vector2 c = rect.center();
      q.min = c - engine::Vector2{side * 0.5f};
      q.max = c + engine::Vector2{side * 0.5f};
      break;
    }
    case SpriteLook::HappyFace:
    case SpriteLook::SadFace: DrawFace(rect, color, image.sprite.name); return;
    case SpriteLook::Icon: DrawIcon(rect, color, image.sprite.name); return;
  }
  draw(q);
}

void UiRenderer::DrawFace(engine::Rect rect, engine::Color color, const std::string& spriteName) {
  const bool happy = LookOf(engine::Sprite{spriteName, "", {0, 0}}) == SpriteLook::HappyFace;
  const std::string n = engine::ToLowerAscii(spriteName);
  const bool grin = HasWord(n, {"grin"}), sparkle = HasWord(n, {"sparkle", "star"});
  const bool grumpy = HasWord(n, {"grump", "angry", "frown"});
  const float side = std::min(rect.width, rect.height);
  const engine::Vector2 c = rect.center();
  auto box = [&](float cx, float cy, float w, float h) {
    return engine::Rect{c.x + (cx - w * 0.5f) * side, c.y + (cy - h * 0.5f) * side, w * side, h * side};
  };
  // A white sprite colour still reads as a face: the disc takes a warm yellow (blue when sad,
  // orange when grumpy).
  engine::Color skin = color;
  if (Luminance(color) > 0.95f)
    skin = happy    ? engine::Color{1.0f, 0.83f, 0.2f, color.a}
           : grumpy ? engine::Color{1.0f, 0.55f, 0.3f, color.a}
                    : engine::Color{0.45f, 0.7f, 1.0f, color.a};
  const engine::Color ink{0.2f, 0.12f, 0.05f, color.a};
  Quad head = QuadOf(box(0, 0, 1, 1), skin);
  head.shape = Shape::Ellipse;
  painter_.Draw(head);
  Quad rim = head;
  rim.color = ink;
  rim.outline = std::max(2.0f, side * 0.04f);
  painter_.Draw(rim);
  for (float ex : {-0.17f, 0.17f}) {
    Quad eye = QuadOf(sparkle ? box(ex, 0.13f, 0.2f, 0.2f) : box(ex, 0.12f, 0.11f, 0.16f), ink);
    eye.shape = sparkle ? Shape::Star : Shape::Ellipse;
    painter_.Draw(eye);
    if (grumpy) {  // slanted brows over the eyes
      Quad brow = QuadOf(box(ex, 0.27f, 0.2f, 0.05f), ink);
      brow.rotation = ex < 0 ? -20.0f : 20.0f;
      painter_.Draw(brow);
    }
  }
  // The mouth: the lower half of a ring when happy (of a disc for a grin), the upper half
  // lower down when sad.
  Quad mouth = QuadOf(happy ? box(0, -0.08f, 0.56f, 0.44f) : box(0, -0.33f, 0.5f, 0.34f), ink);
  mouth.shape = Shape::Ellipse;
  mouth.outline = happy && grin ? 0.0f : std::max(2.0f, side * 0.05f);
  mouth.fill = FillMask::Vertical;
  mouth.fillAmount = 0.5f;
  mouth.fillOrigin = happy ? 0 : 1;
  painter_.Draw(mouth);
}

void UiRenderer::DrawIcon(engine::Rect rect, engine::Color color, const std::string& spriteName) {
  const std::string n = engine::ToLowerAscii(spriteName.substr(5));
  const float side = std::min(rect.width, rect.height);
  const engine::Vector2 c = rect.center();
  // A quad of w × h (shares of the side) centred at (cx, cy), turned by degrees.
  auto part = [&](Shape shape, float cx, float cy, float w, float h, float degrees = 0) {
    Quad q = QuadOf({c.x + (cx - w * 0.5f) * side, c.y + (cy - h * 0.5f) * side, w * side, h * side}, color);
    q.shape = shape;
    q.rotation = degrees;
    return q;
  };
  auto ring = [&](float cx, float cy, float d, float width) {
    Quad q = part(Shape::Ellipse, cx, cy, d, d);
    q.outline = std::max(1.5f, width * side);
    return q;
  };
  const float stroke = 0.12f;
  if (n == "play") {
    painter_.Draw(part(Shape::Triangle, 0.06f, 0, 0.78f, 0.86f));
  } else if (n == "gear") {
    painter_.Draw(ring(0, 0, 0.64f, 0.17f));
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * 0.785398f;
      painter_.Draw(part(Shape::Rect, 0.38f * std::cos(a), 0.38f * std::sin(a), 0.2f, 0.17f, i * 45.0f));
    }
  } else if (n == "bag") {
    Quad body = part(Shape::RoundedRect, 0, -0.15f, 0.8f, 0.62f);
    body.cornerRadius = 0.12f * side;
    painter_.Draw(body);
    Quad handle = ring(0, 0.16f, 0.44f, 0.09f);
    handle.fill = FillMask::Vertical;
    handle.fillOrigin = 1;  // the upper half
    handle.fillAmount = 0.5f;
    painter_.Draw(handle);
  } else if (n == "brush") {
    Quad block = part(Shape::RoundedRect, 0, 0.1f, 0.86f, 0.3f);
    block.cornerRadius = 0.08f * side;
    painter_.Draw(block);
    painter_.Draw(part(Shape::RoundedRect, 0, 0.36f, 0.16f, 0.26f));
    for (int i = 0; i < 5; ++i) painter_.Draw(part(Shape::Rect, -0.32f + 0.16f * i, -0.2f, 0.08f, 0.3f));
  } else if (n == "pause") {
    for (float x : {-0.2f, 0.2f}) {
      Quad bar = part(Shape::RoundedRect, x, 0, 0.22f, 0.8f);
      bar.cornerRadius = 0.06f * side;
      painter_.Draw(bar);
    }
  } else if (n == "dots") {
    for (float x : {-0.32f, 0.0f, 0.32f}) painter_.Draw(part(Shape::Ellipse, x, 0, 0.22f, 0.22f));
  } else if (n == "power") {
    // A ring open at the top, a bar through the opening.
    Quad arc = ring(0, -0.05f, 0.8f, stroke);
    arc.fill = FillMask::Radial;
    arc.fillOrigin = 2;
    arc.fillAmount = 0.84f;
    arc.rotation = -29;  // the opening centred on the top
    painter_.Draw(arc);
    Quad bar = part(Shape::RoundedRect, 0, 0.2f, stroke, 0.5f);
    bar.cornerRadius = 0.5f * stroke * side;
    painter_.Draw(bar);
  } else if (n == "home") {
    painter_.Draw(part(Shape::Triangle, 0, 0.22f, 0.42f, 0.96f, 90));  // the roof
    painter_.Draw(part(Shape::Rect, 0, -0.2f, 0.64f, 0.44f));
  } else if (n == "retry") {
    // A ring open at the upper left, its top end an arrow head pointing into the opening.
    Quad arc = ring(0, 0, 0.76f, stroke);
    arc.fill = FillMask::Radial;
    arc.fillOrigin = 2;
    arc.fillAmount = 0.78f;
    painter_.Draw(arc);
    painter_.Draw(part(Shape::Triangle, -0.08f, 0.32f, 0.26f, 0.36f, 180));
  } else {
    painter_.Draw(part(Shape::Ellipse, 0, 0, 0.4f, 0.4f));
  }
}

void UiRenderer::DrawRawImage(const engine::RawImage& image, engine::Rect rect, engine::Color color) {
  if (image.picture && !image.picture->ready()) return;  // still decoding, or failed: nothing yet
  const Texture* file = image.picture ? nullptr : &textures_.Get(image.texture);
  const int width = file ? file->width : image.picture->width();
  const int height = file ? file->height : image.picture->height();
  if (image.preserveAspect && width > 0 && height > 0) {
    const float k = std::min(rect.width / width, rect.height / height);
    const engine::Vector2 c = rect.center();
    rect = {c.x - width * k * 0.5f, c.y - height * k * 0.5f, width * k, height * k};
  }
  // A picture is uploaded with the detail its place on screen reads.
  const Texture& t = file ? *file : textures_.Get(image.picture, rect.width, rect.height);
  Quad q = QuadOf(rect, color);
  q.texture = t.id;
  q.textureIsOpaque = t.opaque;
  q.textureSerial = t.serial;
  q.textureMean = t.mean;
  q.mippedTexels = {static_cast<float>(t.mippedWidth), static_cast<float>(t.mippedHeight)};
  painter_.Draw(q);
}

namespace {
// How a label is rasterised: at its unscaled size (the quad carries scale tweens, so a pop-up's
// growth does not render a new texture every frame), wrapped at its own width.
struct LabelRaster {
  engine::Rect own;  // the label's rectangle before scale tweens
  float canvasScale = 1;
  int px = 1, wrap = 1;
  float halo = 1;  // texels
  int column = 0, row = 0;
  TextAlign align = TextAlign::Left;
};
LabelRaster RasterOf(const engine::Text& text, engine::Rect fallback) {
  LabelRaster r;
  const engine::RectTransform* rt = text.GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
  r.canvasScale = canvas ? canvas->scaleFactor() : 1.0f;
  r.own = rt ? rt->rect() : fallback;
  r.px = std::max(1, static_cast<int>(std::lround(text.fontSize * r.canvasScale)));
  r.wrap = std::max(1, static_cast<int>(r.own.width * r.canvasScale));
  // A thin contrasting outline keeps any label readable over whatever the scene shows behind it.
  r.halo = std::clamp(static_cast<float>(r.px) * 0.05f, 1.0f, 2.5f);
  r.column = static_cast<int>(text.alignment) % 3;
  r.row = static_cast<int>(text.alignment) / 3;
  r.align = r.column == 0 ? TextAlign::Left : r.column == 1 ? TextAlign::Center : TextAlign::Right;
  return r;
}
}  // namespace

void UiRenderer::PrepareHiddenText(engine::World& world, int budget) {
  if (world.structureVersion() != hiddenFor_) {
    hiddenFor_ = world.structureVersion();
    hidden_.clear();
    for (engine::Component* c : world.liveComponents())
      if (auto* text = engine::As<engine::Text>(c))
        if (!text->text.empty() && !c->gameObject().activeInHierarchy() && !c->gameObject().IsPendingDestroy() &&
            text->GetComponent<engine::RectTransform>())
          hidden_.push_back(text);
  }
  // Held for a minute: a dialogue waiting longer has its labels made again at the next change.
  constexpr int kHoldFrames = 3600;
  while (!hidden_.empty()) {
    const engine::Text& text = *hidden_.back();
    hidden_.pop_back();
    const LabelRaster r = RasterOf(text, {});
    const std::size_t made = text_.made();
    text_.Prepare(text.text, r.px, r.wrap, r.align, r.halo, kHoldFrames, text.maxLines);
    if (text_.made() != made && --budget <= 0) break;
  }
}

void UiRenderer::DrawText(const engine::Text& text, engine::Rect rect, engine::Color color) {
  if (text.text.empty() || color.a <= 0) return;
  const LabelRaster r = RasterOf(text, rect);
  const engine::Rect own = r.own;
  const float sf = r.canvasScale;
  float scale = own.width > 0 ? rect.width / (own.width * sf) : 1.0f;
  if (!(scale > 0)) return;
  const int px = r.px, wrap = r.wrap, column = r.column, row = r.row;
  const TextAlign align = r.align;
  const bool rich = engine::HasColorMarkup(text.text);
  const RichTextTexture* layers = rich ? &text_.GetRich(text.text, px, wrap, align, r.halo, text.maxLines) : nullptr;
  const TextTexture* plain = rich ? nullptr : &text_.Get(text.text, px, wrap, align, r.halo, text.maxLines);
  if (rich ? layers->layers.empty() : !plain->texture) return;
  const float tw = static_cast<float>(rich ? layers->width : plain->width) * scale;
  const float th = static_cast<float>(rich ? layers->height : plain->height) * scale;
  float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - tw) * 0.5f : rect.xMax() - tw;
  float y = row == 0 ? rect.yMax() - th : row == 1 ? rect.y + (rect.height - th) * 0.5f : rect.y;
  drawnTexts_.push_back({&text, {x, y, tw, th}, rich ? &layers->shown : &plain->shown});
  // The halo is light around dark text, dark around light text, laid from the text's texture
  // with its letters in one quad.
  const float pad = static_cast<float>(rich ? layers->layers.front().tex.pad : plain->pad) * scale;
  Quad q;
  q.min = {x - pad, y - pad};
  q.max = {x + tw + pad, y + th + pad};
  q.haloed = true;
  q.haloColor =
      Luminance(color) < 0.5f ? engine::Color{1, 1, 1, 0.6f * color.a} : engine::Color{0, 0, 0, 0.5f * color.a};
  if (!rich) {
    q.texture = plain->texture;
    q.color = color;
    painter_.Draw(q);
    return;
  }
  // Marked-up text has one coverage texture per colour: every outline goes under every fill, so
  // one colour's outline never covers a neighbour's letters.
  for (const auto& layer : layers->layers) {
    Quad outline = q;
    outline.texture = layer.tex.texture;
    outline.color.a = 0;
    painter_.Draw(outline);
  }
  for (const auto& layer : layers->layers) {
    engine::Color fill = layer.color ? *layer.color : color;
    if (layer.color) fill.a *= color.a;  // the label's fade applies to its marked words too
    Quad letters = q;
    letters.texture = layer.tex.texture;
    letters.color = fill;
    letters.haloColor.a = 0;
    painter_.Draw(letters);
  }
}

void UiRenderer::DrawToggle(const engine::Toggle& toggle, engine::Rect rect) {
  // A switch along the toggle's right edge: knob right and green when on, left and grey when off.
  const float h = std::min(rect.height * 0.6f, rect.width * 0.4f);
  const float w = h * 1.8f;
  const engine::Rect track{rect.xMax() - w - rect.height * 0.2f, rect.center().y - h * 0.5f, w, h};
  const float alpha = toggle.interactable ? 1.0f : toggle.disabledColor.a;
  Quad q =
      QuadOf(track, toggle.isOn() ? engine::Color{0.3f, 0.8f, 0.4f, alpha} : engine::Color{0.55f, 0.55f, 0.6f, alpha});
  q.shape = Shape::RoundedRect;
  q.cornerRadius = h * 0.5f;
  painter_.Draw(q);
  const float k = h * 0.8f;
  const float kx = toggle.isOn() ? track.xMax() - h * 0.1f - k : track.x + h * 0.1f;
  Quad knob = QuadOf({kx, track.y + h * 0.1f, k, k}, {1, 1, 1, alpha});
  knob.shape = Shape::Ellipse;
  painter_.Draw(knob);
}

void UiRenderer::DrawSlider(const engine::Slider& slider, engine::Rect rect) {
  using D = engine::Slider::Direction;
  const bool vertical = slider.direction == D::BottomToTop || slider.direction == D::TopToBottom;
  const bool reversed = slider.direction == D::RightToLeft || slider.direction == D::TopToBottom;
  const float t = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
  const float alpha = slider.interactable ? 1.0f : slider.disabledColor.a;
  const float thick = (vertical ? rect.width : rect.height) * 0.35f;
  engine::Rect track = vertical ? engine::Rect{rect.center().x - thick * 0.5f, rect.y, thick, rect.height}
                                : engine::Rect{rect.x, rect.center().y - thick * 0.5f, rect.width, thick};
  Quad back = QuadOf(track, {0.15f, 0.15f, 0.2f, 0.45f * alpha});
  back.shape = Shape::RoundedRect;
  back.cornerRadius = thick * 0.5f;
  painter_.Draw(back);
  Quad fill = back;
  fill.color = {0.35f, 0.75f, 1.0f, alpha};
  fill.fill = vertical ? FillMask::Vertical : FillMask::Horizontal;
  fill.fillOrigin = reversed ? 1 : 0;
  fill.fillAmount = t;
  painter_.Draw(fill);
  const float knob = thick * 2.0f;
  const float along = reversed ? 1 - t : t;
  const engine::Vector2 c = vertical ? engine::Vector2{track.center().x, track.y + along * track.height}
                                     : engine::Vector2{track.x + along * track.width, track.center().y};
  Quad k = QuadOf({c.x - knob * 0.5f, c.y - knob * 0.5f, knob, knob}, {1, 1, 1, alpha});
  k.shape = Shape::Ellipse;
  painter_.Draw(k);
  Quad ring = k;
  ring.color = {0.2f, 0.45f, 0.7f, alpha};
  ring.outline = std::max(1.5f, knob * 0.08f);
  painter_.Draw(ring);
}

}  // namespace sdl
