// The video module (video.so): the decoding loop over the codec libraries (libavformat,
// libavcodec, libswscale), loaded by the first VideoDecoder. It uses nothing of the engine but the
// sink it is handed, so it links only the codec libraries.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <mutex>

#include "platform/engine/VideoModule.h"

namespace {

using engine::VideoFrameSink;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct FormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerCloser {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// Clips larger than this are refused rather than decoded into frames of hundreds of megabytes.
constexpr int kMaxVideoSide = 4096;

void Decode(const std::filesystem::path& path, VideoFrameSink& sink) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });  // failures are reported by us, once
  AVFormatContext* rawFormat = nullptr;
  // Local files only: a path must never make the decoder fetch from the network.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int opened = avformat_open_input(&rawFormat, path.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) return sink.Finish("cannot be opened (" + AvError(opened) + ")", 0);
  std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
  if (int e = avformat_find_stream_info(format.get(), nullptr); e < 0)
    return sink.Finish("no stream information (" + AvError(e) + ")", 0);
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) return sink.Finish("no video stream", 0);
  AVStream* st = format->streams[stream];
  std::unique_ptr<AVCodecContext, CodecCloser> decoder(avcodec_alloc_context3(codec));
  if (!decoder || avcodec_parameters_to_context(decoder.get(), st->codecpar) < 0)
    return sink.Finish("unsupported codec parameters", 0);
  if (int e = avcodec_open2(decoder.get(), codec, nullptr); e < 0)
    return sink.Finish("the decoder does not open (" + AvError(e) + ")", 0);
  const int w = decoder->width, h = decoder->height;
  if (w <= 0 || h <= 0 || w > kMaxVideoSide || h > kMaxVideoSide)
    return sink.Finish("frame size " + std::to_string(w) + "x" + std::to_string(h) + " is not supported", 0);
  sink.SetSize(w, h);

  const double timeBase = av_q2d(st->time_base);
  const std::int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
  AVRational rate = av_guess_frame_rate(format.get(), st, nullptr);
  const double frameSeconds = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30;

  std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
  std::unique_ptr<SwsContext, ScalerCloser> scaler;
  int shown = 0;
  double lastTime = -1;

  // Converts and queues one decoded frame; false when asked to stop.
  auto deliver = [&]() -> bool {
    if (frame->width != w || frame->height != h) return true;  // a size change mid-clip is skipped
    scaler.reset(sws_getCachedContext(scaler.release(), w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) return true;
    const std::int64_t ts = frame->best_effort_timestamp;
    double t = ts == AV_NOPTS_VALUE ? shown * frameSeconds : (ts - start) * timeBase;
    if (t <= lastTime) t = lastTime + frameSeconds;  // keep time moving on damaged stamps
    lastTime = t;
    ++shown;
    std::vector<std::uint8_t> rgba = sink.SpareBuffer(static_cast<std::size_t>(w) * h * 4);
    std::uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {w * 4, 0, 0, 0};
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, h, dst, dstStride);
    return sink.Deliver(t, std::move(rgba));
  };
  auto drain = [&]() -> int {
    for (;;) {
      const int r = avcodec_receive_frame(decoder.get(), frame.get());
      if (r < 0) return r;
      const bool go = deliver();
      av_frame_unref(frame.get());
      if (!go) return AVERROR_EXIT;
    }
  };

  for (;;) {
    if (sink.StopRequested()) return;
    const int r = av_read_frame(format.get(), packet.get());
    if (r < 0) break;  // end of file (or a read error, treated as the end)
    if (packet->stream_index == stream) {
      const int sent = avcodec_send_packet(decoder.get(), packet.get());
      av_packet_unref(packet.get());
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        if (shown == 0) return sink.Finish("does not decode (" + AvError(sent) + ")", 0);
        continue;  // one damaged packet later in the clip is skipped
      }
      if (drain() == AVERROR_EXIT) return;
    } else {
      av_packet_unref(packet.get());
    }
  }
  avcodec_send_packet(decoder.get(), nullptr);
  if (drain() == AVERROR_EXIT) return;
  if (shown == 0) return sink.Finish("holds no picture that decodes", 0);
  sink.Finish("", lastTime + frameSeconds);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const engine::VideoModule suds_module;
const engine::VideoModule suds_module{SUDS_VERSION, Decode};
