/*
 * Cuts text with colour tags into runs of one colour. The parser jumps from one '<' to the next
 * and keeps a stack of open colours, whose top applies to the text being read; closing a tag
 * brings back the colour around it. Stripping joins the text of those runs, and the markup check
 * shares the parser's opening-tag test, so they agree on what a tag is.
 */
#include "platform/engine/TextMarkup.h"

namespace engine {

namespace {

constexpr std::string_view kOpen = "<color=#";
constexpr std::string_view kClose = "</color>";

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An opening tag at the start of text: its length and colour.
std::optional<std::pair<std::size_t, Color>> OpeningTag(std::string_view text) {
  if (text.substr(0, kOpen.size()) != kOpen) return std::nullopt;
  const std::size_t end = text.find('>', kOpen.size());
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view hex = text.substr(kOpen.size(), end - kOpen.size());
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha starts at 1, so six digits give an opaque colour. Each pair becomes one channel: "80" is
  // 8 * 16 + 0 = 128, and 128 / 255 is about 0.5.
  float channel[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = Hex(hex[i]), lo = Hex(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return std::pair{end + 1, Color{channel[0], channel[1], channel[2], channel[3]}};
}

void Append(std::vector<TextRun>& runs, std::string_view text, const std::optional<Color>& color) {
  if (text.empty()) return;
  // Joining equal colours keeps a stray '<' in the run around it: "a<b" comes out as one run, not
  // three.
  if (!runs.empty() && runs.back().color == color) {
    runs.back().text.append(text);
    return;
  }
  runs.push_back({std::string(text), color});
}

}  // namespace

std::vector<TextRun> ParseColorMarkup(std::string_view text) {
  std::vector<TextRun> runs;
  std::vector<Color> open;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::optional<Color> current = open.empty() ? std::nullopt : std::optional<Color>(open.back());
    const std::size_t tag = text.find('<', i);
    if (tag == std::string_view::npos) {
      Append(runs, text.substr(i), current);
      break;
    }
    Append(runs, text.substr(i, tag - i), current);
    const std::string_view rest = text.substr(tag);
    if (auto opening = OpeningTag(rest)) {
      open.push_back(opening->second);
      i = tag + opening->first;
    } else if (!open.empty() && rest.substr(0, kClose.size()) == kClose) {
      open.pop_back();
      i = tag + kClose.size();
    } else {
      Append(runs, "<", current);
      i = tag + 1;
    }
  }
  return runs;
}

bool HasColorMarkup(std::string_view text) {
  for (std::size_t i = text.find(kOpen); i != std::string_view::npos; i = text.find(kOpen, i + 1))
    if (OpeningTag(text.substr(i))) return true;
  return false;
}

std::string StripColorMarkup(std::string_view text) {
  std::string plain;
  for (const TextRun& run : ParseColorMarkup(text)) plain += run.text;
  return plain;
}

}  // namespace engine
