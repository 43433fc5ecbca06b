// Web requests in the page: the browser's own HTTP client through emscripten's fetch, with the
// same three outcomes as the desktop's libcurl transfers. The browser calls back between frames
// on the main thread, so Step has nothing to advance; the game sees an end in the frame after it.
//
// What the browser decides for itself: TLS, redirects of a GET, and which origins may be read
// (a server of another origin must answer with CORS headers, else the request ends as a network
// error). It has no separate connect time-out, so a request's whole time-out covers both; a file
// download has none and arrives in memory before it is written. The browser never ends a download
// whose server stops sending: Step aborts one that moves too little, as libcurl does on the
// desktop (?download-stall=S in the page's address shortens its seconds).
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "platform/engine/Trace.h"
#include "platform/engine/WebRequest.h"

namespace engine {

namespace {
int g_inFlight = 0;  // fetches started and not yet ended or cancelled
long g_lowSpeedBytesPerSecond = WebRequest::DefaultLowSpeedBytesPerSecond;
long g_lowSpeedSeconds = 0;  // 0: not read from the page's address yet

// The seconds of a stalled download, from the page's address.
EM_JS(double, DownloadStallSeconds, (), {
  var seconds = parseFloat(new URLSearchParams(location.search).get("download-stall"));
  return seconds >= 1 ? seconds : 0;
});

long LowSpeedSeconds() {
  if (g_lowSpeedSeconds == 0) {
    const double fromPage = DownloadStallSeconds();
    g_lowSpeedSeconds = fromPage > 0 ? static_cast<long>(fromPage) : WebRequest::DefaultLowSpeedSeconds;
  }
  return g_lowSpeedSeconds;
}

double NowSeconds() { return emscripten_get_now() / 1000; }
}  // namespace

struct WebRequest::Transfer {
  std::string method, url, body;
  std::filesystem::path filePath;       // file downloads only
  emscripten_fetch_t* fetch = nullptr;  // set while the browser runs it
  bool running = false;
  bool sent = false;
  Result result = Result::InProgress;
  std::string error;
  long status = 0;
  std::string text;
  std::size_t maxBytes = DefaultMaxAnswerBytes;
  std::size_t maxFileBytes = 0;  // file downloads: 0 no limit
  double connectSeconds = 10, totalSeconds = 30;
  // File downloads: the stall rule they started with, bytes so far, and the window being measured.
  long lowSpeedBytesPerSecond = 0, lowSpeedSeconds = 0;
  std::uint64_t received = 0, windowBytes = 0;
  double windowStart = 0;

  ~Transfer() { Close(); }
  void Start();
  void Complete(emscripten_fetch_t* f);
  // Cancels a running request: its fetch is orphaned and ends in Finished.
  void Close();
  void Fail(Result r, std::string why) {
    result = r;
    error = std::move(why);
  }
};

namespace {

// emscripten's fetch frees a fetch on close without stopping its request, whose end would then
// call back into freed memory: a fetch is closed only once the browser has ended it, here. An
// orphan (its request cancelled) has no user data; one being closed has kClosing, because close
// calls the error handler again when the browser has not marked it done.
char kClosing;

std::vector<WebRequest::Transfer*> g_downloads;  // file downloads running

void Progress(emscripten_fetch_t* f) {
  if (f->userData == &kClosing) return;
  if (auto* t = static_cast<WebRequest::Transfer*>(f->userData)) t->received = f->dataOffset + f->numBytes;
}

void CloseEnded(emscripten_fetch_t* f) {
  f->userData = &kClosing;
  emscripten_fetch_close(f);
}

// The browser's own request behind a fetch, stopped; its end then arrives at once.
EM_JS(void, AbortRequest, (unsigned id), {
  var xhr = typeof Fetch != "undefined" && Fetch.xhrs[id - 1];
  if (xhr) xhr.abort();
});

void Finished(emscripten_fetch_t* f) {
  if (f->userData == &kClosing) return;
  if (auto* t = static_cast<WebRequest::Transfer*>(f->userData))
    t->Complete(f);
  else
    CloseEnded(f);
}

// The body goes to a temporary file beside the target, renamed over it only when whole.
std::string WriteFile(const std::filesystem::path& path, const char* data, std::size_t size) {
  std::error_code ec;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path temp =
      folder / ("." + path.filename().string() + ".part" + std::to_string(std::random_device{}() & 0xffffff));
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return "cannot create " + temp.string() + ": " + std::strerror(errno);
  const bool written = std::fwrite(data, 1, size, file) == size;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    std::remove(temp.c_str());
    return "cannot write " + path.string() + ": " + why;
  }
  return {};
}

}  // namespace

void WebRequest::Transfer::Close() {
  if (!running) return;
  running = false;
  --g_inFlight;
  std::erase(g_downloads, this);
  emscripten_fetch_t* f = std::exchange(fetch, nullptr);
  f->userData = nullptr;
  AbortRequest(f->id);
}

void WebRequest::Transfer::Start() {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", method.c_str());
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.onsuccess = Finished;
  attr.onerror = Finished;
  attr.onprogress = Progress;
  attr.userData = this;
  static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
  if (method == "POST") {
    attr.requestHeaders = kFormHeaders;
    attr.requestData = body.data();
    attr.requestDataSize = body.size();
  }
  // File downloads have no total limit, as on the desktop.
  if (filePath.empty() && totalSeconds > 0) attr.timeoutMSecs = static_cast<unsigned long>(totalSeconds * 1000);
  // The browser may end a request it cannot make (an address it refuses) inside this call.
  running = true;
  ++g_inFlight;
  emscripten_fetch_t* started = emscripten_fetch(&attr, url.c_str());
  if (running && started) {
    fetch = started;
    if (!filePath.empty()) {
      lowSpeedBytesPerSecond = g_lowSpeedBytesPerSecond;
      lowSpeedSeconds = LowSpeedSeconds();
      windowStart = NowSeconds();
      g_downloads.push_back(this);
    }
  } else if (running) {
    running = false;
    --g_inFlight;
    Fail(Result::ConnectionError, "the browser could not start the request");
  }
}

void WebRequest::Transfer::Complete(emscripten_fetch_t* f) {
  running = false;
  --g_inFlight;
  std::erase(g_downloads, this);
  // The browser reports a network failure, a refused cross-origin read and a time-out as status 0.
  status = f->status == static_cast<unsigned short>(-1) ? 0 : f->status;
  const std::size_t size = static_cast<std::size_t>(f->numBytes);
  if (status == 0) {
    Fail(Result::ConnectionError, f->statusText[0] ? std::string(f->statusText) : "the request failed");
  } else if (const std::size_t cap = filePath.empty() ? maxBytes : maxFileBytes; cap > 0 && size > cap) {
    Fail(Result::ConnectionError, "the answer is larger than " + std::to_string(cap) + " bytes");
    status = 0;
  } else {
    if (filePath.empty()) text.assign(f->data ? f->data : "", size);
    if (status >= 400) {
      Fail(Result::ProtocolError, "HTTP error " + std::to_string(status));
    } else if (!filePath.empty()) {
      if (std::string why = WriteFile(filePath, f->data, size); !why.empty())
        Fail(Result::ConnectionError, std::move(why));
      else
        result = Result::Success;
    } else {
      result = Result::Success;
    }
  }
  fetch = nullptr;
  CloseEnded(f);
  Trace::Emit("http", {{"method", method}, {"url", url}, {"status", status}});
}

}  // namespace engine

// The handle's members, over the Transfer above.
#include "platform/engine/WebRequestHandle.h"

namespace engine {

// The browser's client is always there.
void WebRequest::LoadTransportAhead() {}

void WebRequest::SetDownloadLowSpeedAbort(long bytesPerSecond, long seconds) {
  g_lowSpeedBytesPerSecond = std::max(1L, bytesPerSecond);
  g_lowSpeedSeconds = std::max(1L, seconds);
}

// Aborts each download that moved fewer than its bytes a second over its last whole window.
void WebRequest::Step() {
  const double now = NowSeconds();
  for (Transfer* t : std::vector<Transfer*>(g_downloads)) {
    if (now - t->windowStart < static_cast<double>(t->lowSpeedSeconds)) continue;
    if (t->received - t->windowBytes >= static_cast<std::uint64_t>(t->lowSpeedBytesPerSecond) * t->lowSpeedSeconds) {
      t->windowStart = now;
      t->windowBytes = t->received;
      continue;
    }
    t->Close();
    t->Fail(Result::ConnectionError, "the download moved fewer than " + std::to_string(t->lowSpeedBytesPerSecond) +
                                         " bytes a second for " + std::to_string(t->lowSpeedSeconds) + " s");
    Trace::Emit("http", {{"method", t->method}, {"url", t->url}, {"status", 0}});
  }
}
void WebRequest::FollowRecordedEnds(bool) {}
void WebRequest::ReleaseRecordedEnd(std::uint64_t) {}
int WebRequest::InFlight() { return g_inFlight; }
// A page never blocks its thread waiting: the browser delivers between frames.
void WebRequest::WaitForActivity(double) {}

}  // namespace engine
