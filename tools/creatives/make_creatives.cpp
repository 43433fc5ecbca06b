// Draws the sample house-ad creatives of the studio's promoted games into a folder, one
// sub-folder per project id: "icon.png" (512 × 512), "interstitial.png" (1920 × 1080) and, for
// the first game, "video.mp4" (a three-second H.264 clip made with the video encoder). With --app-icon
// it draws the game's own desktop icon instead, at the usual sizes of an icon theme
// (OUT_DIR/<N>x<N>/apps/<NAME>.png).
//
//   make_creatives OUT_DIR
//   make_creatives --app-icon NAME OUT_DIR
#include <stb/stb_image_write.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Rgb {
  float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// An RGBA picture with a few soft-edged shapes, rows top first.
struct Picture {
  int w, h;
  std::vector<std::uint8_t> px;
  Picture(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height * 4, 255) {}

  // Paints c over the pixel with coverage a ("over" compositing; on an opaque pixel, a plain mix).
  void Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    a = std::min(a, 1.0f);
    const float under = p[3] / 255.0f * (1 - a), out = a + under;
    const float src[3] = {c.r * 255, c.g * 255, c.b * 255};
    for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>((src[i] * a + p[i] * under) / out);
    p[3] = static_cast<std::uint8_t>(std::lround(out * 255));
  }
  void Gradient(Rgb top, Rgb bottom) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Blend(x, y, Mix(top, bottom, static_cast<float>(y) / h), 1);
  }
  void Disc(float cx, float cy, float r, Rgb c, float alpha = 1) {
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
      for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x)
        Blend(x, y, c, alpha * std::clamp(r - std::hypot(x + 0.5f - cx, y + 0.5f - cy) + 0.5f, 0.0f, 1.0f));
  }
  void Box(float x0, float y0, float x1, float y1, Rgb c, float alpha = 1) {
    for (int y = static_cast<int>(y0); y < y1; ++y)
      for (int x = static_cast<int>(x0); x < x1; ++x) Blend(x, y, c, alpha);
  }
};

struct Game {
  int project;
  Rgb top, bottom, accent;
  int motif;  // 0 bubbles, 1 a stack of plates
};

// The game's motif inside the box (x, y, size) of the picture.
void DrawMotif(Picture& p, const Game& g, float x, float y, float s) {
  const Rgb white{1, 1, 1};
  switch (g.motif) {
    case 0:
      for (int i = 0; i < 7; ++i) {
        const float a = i * 2.4f, r = s * (0.08f + 0.03f * (i % 3));
        const float cx = x + s * (0.5f + 0.32f * std::cos(a)), cy = y + s * (0.5f + 0.32f * std::sin(a));
        p.Disc(cx, cy, r, g.accent);
        p.Disc(cx - r * 0.35f, cy - r * 0.35f, r * 0.3f, white, 0.8f);
      }
      p.Disc(x + s * 0.5f, y + s * 0.5f, s * 0.16f, white);
      break;
    default:
      for (int i = 0; i < 5; ++i) {
        const float bw = s * (0.7f - i * 0.1f), bh = s * 0.12f, by = y + s * (0.8f - i * 0.14f);
        const float bx = x + (s - bw) * 0.5f + ((i % 2) ? s * 0.04f : -s * 0.04f);
        p.Box(bx, by, bx + bw, by + bh, i % 2 ? white : g.accent);
      }
      break;
  }
}

bool WritePng(const std::filesystem::path& file, const Picture& p) {
  return stbi_write_png(file.c_str(), p.w, p.h, 4, p.px.data(), p.w * 4) != 0;
}

bool MakeIcon(const std::filesystem::path& file, const Game& g) {
  Picture p(512, 512);
  p.Gradient(g.top, g.bottom);
  DrawMotif(p, g, 56, 56, 400);
  return WritePng(file, p);
}

// A plate on a blue tile with a few bubbles, on a transparent ground; drawn at each size rather
// than scaled so small sizes stay sharp.
bool MakeAppIcon(const std::filesystem::path& file, int size) {
  Picture p(size, size);
  std::fill(p.px.begin(), p.px.end(), 0);
  const float s = static_cast<float>(size), r = s * 0.18f;
  const Rgb blue{0.2f, 0.55f, 0.95f}, white{1, 1, 1}, rim{0.82f, 0.88f, 0.95f};
  // A rounded tile: two boxes and four corner discs.
  p.Box(s * 0.06f + r, s * 0.06f, s * 0.94f - r, s * 0.94f, blue);
  p.Box(s * 0.06f, s * 0.06f + r, s * 0.94f, s * 0.94f - r, blue);
  for (float cx : {s * 0.06f + r, s * 0.94f - r})
    for (float cy : {s * 0.06f + r, s * 0.94f - r}) p.Disc(cx, cy, r, blue);
  p.Disc(s * 0.5f, s * 0.55f, s * 0.3f, rim);
  p.Disc(s * 0.5f, s * 0.55f, s * 0.22f, white);
  const float bubbles[][3] = {{0.28f, 0.27f, 0.09f}, {0.45f, 0.2f, 0.06f}, {0.7f, 0.3f, 0.11f}, {0.78f, 0.72f, 0.05f}};
  for (const auto& b : bubbles) {
    p.Disc(s * b[0], s * b[1], s * b[2], white, 0.85f);
    p.Disc(s * (b[0] - b[2] * 0.35f), s * (b[1] - b[2] * 0.35f), s * b[2] * 0.3f, white);
  }
  return WritePng(file, p);
}

bool MakeInterstitial(const std::filesystem::path& file, const Game& g) {
  Picture p(1920, 1080);
  p.Gradient(g.top, g.bottom);
  DrawMotif(p, g, 160, 140, 800);
  // A "play" button on the right half.
  p.Box(1180, 640, 1700, 820, {1, 1, 1});
  p.Box(1195, 655, 1685, 805, g.accent);
  for (int i = 0; i < 90; ++i) p.Box(1400 + i, 690 + i * 0.5f, 1401 + i, 780 - i * 0.5f, {1, 1, 1});
  p.Box(1180, 260, 1700, 300, {1, 1, 1}, 0.9f);
  p.Box(1180, 340, 1560, 370, {1, 1, 1}, 0.7f);
  return WritePng(file, p);
}

// A three-second clip: a ball bouncing over the game's colours, with a bar that fills as it plays.
bool MakeVideo(const std::filesystem::path& file, const Game& g) {
  constexpr int W = 640, H = 360, Fps = 24, Frames = 72;
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, nullptr, file.c_str()) < 0 || !out) return false;
  // H.264 (constrained baseline) in MP4: what phones and browsers play with their own decoders.
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
  AVStream* stream = codec ? avformat_new_stream(out, nullptr) : nullptr;
  AVCodecContext* enc = codec ? avcodec_alloc_context3(codec) : nullptr;
  bool ok = stream && enc;
  if (ok) {
    enc->width = W;
    enc->height = H;
    enc->time_base = {1, Fps};
    enc->framerate = {Fps, 1};
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->bit_rate = 1'200'000;
    enc->gop_size = 12;
    enc->max_b_frames = 0;
    av_opt_set(enc->priv_data, "profile", "baseline", 0);
    av_opt_set(enc->priv_data, "preset", "fast", 0);
    if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ok = avcodec_open2(enc, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, enc) >= 0;
  }
  if (ok) {
    stream->time_base = enc->time_base;
    ok = avio_open(&out->pb, file.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
  }
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  SwsContext* toYuv =
      sws_getContext(W, H, AV_PIX_FMT_RGBA, W, H, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (ok) {
    frame->format = enc->pix_fmt;
    frame->width = W;
    frame->height = H;
    ok = av_frame_get_buffer(frame, 0) >= 0 && toYuv;
  }
  auto flush = [&](AVFrame* f) {
    if (avcodec_send_frame(enc, f) < 0) return false;
    while (avcodec_receive_packet(enc, packet) >= 0) {
      av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
    return true;
  };
  for (int i = 0; ok && i < Frames; ++i) {
    Picture p(W, H);
    p.Gradient(g.top, g.bottom);
    const float t = static_cast<float>(i) / Frames;
    const float x = 60 + t * (W - 120), y = H - 80 - std::abs(std::sin(t * 3.14159f * 3)) * (H - 160);
    p.Disc(x, y, 36, g.accent);
    p.Disc(x - 12, y - 12, 10, {1, 1, 1}, 0.8f);
    p.Box(0, H - 16, W * (i + 1.0f) / Frames, H, {1, 1, 1});
    ok = av_frame_make_writable(frame) >= 0;
    const std::uint8_t* src[4] = {p.px.data(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {W * 4, 0, 0, 0};
    sws_scale(toYuv, src, srcStride, 0, H, frame->data, frame->linesize);
    frame->pts = i;
    ok = ok && flush(frame);
  }
  ok = ok && flush(nullptr) && av_write_trailer(out) >= 0;
  sws_freeContext(toYuv);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  if (out->pb) avio_closep(&out->pb);
  avformat_free_context(out);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--app-icon") {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
      const std::string px = std::to_string(size);
      const std::filesystem::path dir = std::filesystem::path(argv[3]) / (px + "x" + px) / "apps";
      std::error_code ec;
      std::filesystem::create_directories(dir, ec);
      if (ec || !MakeAppIcon(dir / (std::string(argv[2]) + ".png"), size)) {
        std::fprintf(stderr, "make_creatives: could not write the %spx icon under %s\n", px.c_str(), dir.c_str());
        return 1;
      }
    }
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_creatives OUT_DIR | make_creatives --app-icon NAME OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  // The two games the sample product server promotes: 17 (bubbles) and 23 (a stack of plates).
  const Game games[] = {
      {17, {0.35f, 0.75f, 1.0f}, {0.1f, 0.3f, 0.8f}, {1.0f, 0.45f, 0.7f}, 0},
      {23, {1.0f, 0.8f, 0.35f}, {0.9f, 0.4f, 0.2f}, {0.35f, 0.25f, 0.7f}, 1},
  };
  for (const Game& g : games) {
    const std::filesystem::path dir = root / std::to_string(g.project);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !MakeIcon(dir / "icon.png", g) || !MakeInterstitial(dir / "interstitial.png", g) ||
        (g.project == 17 && !MakeVideo(dir / "video.mp4", g))) {
      std::fprintf(stderr, "make_creatives: could not write the creatives of project %d under %s\n", g.project,
                   dir.c_str());
      return 1;
    }
  }
  return 0;
}
