// VideoDecoder in a page: the browser's own decoder plays the clip in a muted <video> element,
// and each frame it advances to is copied into the frame handed to the player. The element keeps
// its own real-time clock and decodes off the page's main thread, so nothing here waits: a frame
// not decoded yet shows the one before (also in lockstep, which a page cannot wait for), and the
// clip ends when the player's clock passes its duration.
//
// The elements live in Module.sudsVideos, keyed by the decoder's address.
#include <emscripten.h>

#include <cstdint>

#include "platform/engine/VideoDecoder.h"

namespace engine {

namespace {

EM_JS(void, OpenVideo, (const void* key, const char* path), {
  var videos = Module.sudsVideos = Module.sudsVideos || {};
  var name = UTF8ToString(path);
  var v = {
    element : document.createElement("video"),
    url : null,
    error : null,
    presented : 0,
    taken : -1,
    canvas : null,
    context : null
  };
  videos[key] = v;
  try {
    var type = name.toLowerCase().endsWith(".webm") ? "video/webm" : "video/mp4";
    var options = {};
    options.type = type;
    v.url = URL.createObjectURL(new Blob([FS.readFile(name)], options));
  } catch (e) {
    v.error = "cannot be read: " + (e.code || e.message || e);
    return;
  }
  var el = v.element;
  el.muted = true;
  el.playsInline = true;
  el.preload = "auto";
  el.onerror = function() {
    v.error = "the browser cannot play it" + (el.error && el.error.message ? ": " + el.error.message : "");
  };
  // Counts the frames the element has shown; each new one is copied once.
  var count = function() {
    v.presented++;
    if (el.requestVideoFrameCallback) el.requestVideoFrameCallback(count);
  };
  if (el.requestVideoFrameCallback)
    el.requestVideoFrameCallback(count);
  else
    el.ontimeupdate = function() { v.presented++; };
  el.src = v.url;
  var playing = el.play();
  if (playing && playing.catch)
    playing.catch(function(e) {
      if (!v.error) v.error = "the browser refused to play it: " + e.message;
    });
});

EM_JS(void, CloseVideo, (const void* key), {
  var v = Module.sudsVideos && Module.sudsVideos[key];
  if (!v) return;
  delete Module.sudsVideos[key];
  v.element.pause();
  v.element.removeAttribute("src");
  v.element.load();
  if (v.url) URL.revokeObjectURL(v.url);
});

// The frame size once the element knows it (0 before).
EM_JS(int, VideoWidth, (const void* key), {
  var v = Module.sudsVideos[key];
  return v && !v.error ? v.element.videoWidth : 0;
});
EM_JS(int, VideoHeight, (const void* key), {
  var v = Module.sudsVideos[key];
  return v && !v.error ? v.element.videoHeight : 0;
});

// Copies the element's frame into rgba (width × height × 4 bytes) when it has shown a new one
// since the last copy; answers its time in seconds, or -1.
EM_JS(double, CopyNewFrame, (const void* key, std::uint8_t* rgba, int width, int height), {
  var v = Module.sudsVideos[key];
  if (!v || v.error || v.presented == v.taken || v.element.readyState < 2) return -1;
  if (!v.canvas) {
    v.canvas = new OffscreenCanvas(width, height);
    v.context = v.canvas.getContext("2d", {willReadFrequently : true});
  }
  v.context.drawImage(v.element, 0, 0, width, height);
  HEAPU8.set(v.context.getImageData(0, 0, width, height).data, rgba);
  v.taken = v.presented;
  return v.element.currentTime;
});

// The clip's length in seconds (-1 while unknown), and its failure (null when none).
EM_JS(double, VideoDuration, (const void* key), {
  var v = Module.sudsVideos[key];
  var d = v ? v.element.duration : NaN;
  return isFinite(d) ? d : -1;
});
// Writes the clip's failure into text (size bytes) and answers 1; 0 while it has none.
EM_JS(int, VideoError, (const void* key, char* text, int size), {
  var v = Module.sudsVideos[key];
  var error = !v ? "the page has no such clip" : v.error;
  if (!error) return 0;
  stringToUTF8(error, text, size);
  return 1;
});

}  // namespace

VideoDecoder::VideoDecoder(std::filesystem::path path) : path_(std::move(path)) { OpenVideo(this, path_.c_str()); }

VideoDecoder::~VideoDecoder() { CloseVideo(this); }

int VideoDecoder::width() const { return width_; }
int VideoDecoder::height() const { return height_; }

bool VideoDecoder::TakeFrame(double, Frame& out) {
  const int w = VideoWidth(this), h = VideoHeight(this);
  if (w <= 0 || h <= 0) return false;
  out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  const double time = CopyNewFrame(this, out.rgba.data(), w, h);
  if (time < 0) return false;
  width_ = w;
  height_ = h;
  out.time = time;
  return true;
}

bool VideoDecoder::Ended(double clock) {
  char error[256];
  if (VideoError(this, error, sizeof error)) {
    error_ = error;
    return true;
  }
  const double duration = VideoDuration(this);
  return duration >= 0 && clock >= duration;
}

// The thread's side of the desktop decoder: nothing runs it here.
void VideoDecoder::Decode() {}
void VideoDecoder::SetSize(int, int) {}
std::vector<std::uint8_t> VideoDecoder::SpareBuffer(std::size_t) { return {}; }
bool VideoDecoder::Deliver(double, std::vector<std::uint8_t>) { return false; }
bool VideoDecoder::StopRequested() { return true; }
void VideoDecoder::Finish(std::string, double) {}

}  // namespace engine
