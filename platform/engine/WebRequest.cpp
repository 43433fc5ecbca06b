#include "platform/engine/WebRequest.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <optional>
#include <random>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/engine/HttpModule.h"
#include "platform/engine/Modules.h"
#include "platform/engine/Recording.h"
#include "platform/engine/Trace.h"

namespace engine {

// Sections: the transfer record and libcurl helpers (form encoding, answer buffers, file
// downloads); the transfer pump shared by every request; the WebRequest handle; the trace line.

struct WebRequest::Transfer {
  std::string method, url, body;
  std::filesystem::path filePath, tempPath;  // file downloads only
  int fd = -1;
  CURL* easy = nullptr;  // set while the transfer runs
  bool sent = false;
  Result result = Result::InProgress;
  std::string error;
  long status = 0;
  std::string text;
  std::size_t maxBytes = DefaultMaxAnswerBytes;
  std::size_t maxFileBytes = 0;  // file downloads: 0 no limit
  std::size_t written = 0;       // file downloads: bytes written so far
  double connectSeconds = 10, totalSeconds = 30;
  bool tooLarge = false;
  // Kept here because errno may be overwritten between the failed write and the report in
  // Complete.
  int writeErrno = 0;
  char curlError[CURL_ERROR_SIZE] = {};
  std::uint64_t serial = 0;          // start order among transfers that reached the network, from 1
  std::optional<CURLcode> finished;  // replays: done, waiting for its recorded frame

  ~Transfer();
  void Start();
  void Complete(CURLcode code);
  void Fail(Result r, std::string why) {
    result = r;
    error = std::move(why);
  }
  // Resets both fields, so a second call does nothing. After a successful rename tempPath is
  // already empty and the finished file stays.
  void DropTempFile() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    tempPath.clear();
  }
};

namespace {

// The process's one multi handle and the transfers it runs. Deliberately never freed: requests
// may be destroyed during static destruction.
struct Multi {
  const HttpModule* curl = nullptr;  // libcurl, loaded by the first transfer
  std::string curlError;             // why it could not be
  CURLM* handle = nullptr;
  // Not owned: Start adds an entry, Complete or the destructor removes it.
  std::vector<WebRequest::Transfer*> running;
  std::uint64_t started = 0;
  bool followRecording = false;
  std::vector<std::uint64_t> released;  // recorded ends due in this frame, in order
};

Multi& TheMulti() {
  static Multi* multi = new Multi;
  return *multi;
}

// Loads libcurl and makes the multi handle, once; false (curlError says why) when the http module
// cannot be loaded. Only a run that sends a request pays for libcurl and the libraries under it.
bool StartCurl(Multi& m) {
  if (m.curl) return true;
  // A failed load is remembered: once there is an error text, later requests fail with it without
  // trying again.
  if (!m.curlError.empty()) return false;
  const HttpModule* curl = Modules::Load<HttpModule>("http", &m.curlError);
  if (!curl) return false;
  curl->global_init(CURL_GLOBAL_DEFAULT);
  m.handle = curl->multi_init();
  // Set last, so a non-null curl means the global set-up and multi_init have already run.
  m.curl = curl;
  return true;
}

// libcurl may deliver a body in many pieces, so the limit is tested against the sum before
// appending. With maxBytes 10 and 8 bytes held, a piece of 2 is taken and a piece of 3 ends the
// transfer.
std::size_t WriteToMemory(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<WebRequest::Transfer*>(user);
  const std::size_t n = size * count;
  if (t->text.size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->text.append(data, n);
  return n;
}

std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<WebRequest::Transfer*>(user);
  const std::size_t n = size * count;
  // Checked while streaming too: a server may send no length, or more than it said.
  if (t->maxFileBytes > 0 && t->written + n > t->maxFileBytes) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->written += n;
  std::size_t done = 0;
  while (done < n) {
    const ssize_t w = ::write(t->fd, data + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      t->writeErrno = errno;
      return 0;
    }
    done += static_cast<std::size_t>(w);
  }
  return n;
}

// Read when a download starts, so a change does not reach downloads already running.
long g_lowSpeedBytesPerSecond = WebRequest::DefaultLowSpeedBytesPerSecond;
long g_lowSpeedSeconds = WebRequest::DefaultLowSpeedSeconds;

// 1.5 becomes 1500; zero, negative and NaN inputs give 0.
long Millis(double seconds) { return seconds > 0 ? std::lround(seconds * 1000) : 0; }

}  // namespace

// --- Transfer ----------------------------------------------------------------------------------

WebRequest::Transfer::~Transfer() {
  // easy is non-null only while the transfer is with libcurl. The handle has to leave the multi
  // handle before it is cleaned up.
  if (easy) {
    Multi& m = TheMulti();
    m.curl->multi_remove_handle(m.handle, easy);
    m.curl->easy_cleanup(easy);
    std::erase(m.running, this);
  }
  DropTempFile();
}

void WebRequest::Transfer::Start() {
  if (!filePath.empty()) {
    std::error_code ec;
    const std::filesystem::path folder = filePath.has_parent_path() ? filePath.parent_path() : ".";
    std::filesystem::create_directories(folder, ec);
    tempPath =
        folder / ("." + filePath.filename().string() + ".part" + std::to_string(std::random_device{}() & 0xffffff));
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      Fail(Result::ConnectionError, "cannot create " + tempPath.string() + ": " + std::strerror(errno));
      tempPath.clear();
      return;
    }
  }
  Multi& m = TheMulti();
  if (!StartCurl(m)) {
    Fail(Result::ConnectionError, "the HTTP client could not be loaded: " + m.curlError);
    DropTempFile();
    return;
  }
  easy = m.curl->easy_init();
  if (!easy) {
    Fail(Result::ConnectionError, "the HTTP client could not start a transfer");
    DropTempFile();
    return;
  }
  m.curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
  m.curl->easy_setopt(easy, CURLOPT_PRIVATE, this);
  m.curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, curlError);
  m.curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  m.curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  m.curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  m.curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  m.curl->easy_setopt(easy, CURLOPT_USERAGENT, "Suds/" SUDS_VERSION);
  m.curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(connectSeconds));
  if (method == "POST") {
    m.curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    m.curl->easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());  // sets the form content type
  } else {
    m.curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    m.curl->easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    m.curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  if (fd >= 0) {
    m.curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteToFile);
    m.curl->easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, g_lowSpeedBytesPerSecond);
    m.curl->easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, g_lowSpeedSeconds);
    // A Content-Length over the limit ends the transfer before its body.
    if (maxFileBytes > 0) m.curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxFileBytes));
  } else {
    m.curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteToMemory);
    m.curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(totalSeconds));
  }
  m.curl->easy_setopt(easy, CURLOPT_WRITEDATA, this);
  if (m.curl->multi_add_handle(m.handle, easy) != CURLM_OK) {
    m.curl->easy_cleanup(easy);
    easy = nullptr;
    Fail(Result::ConnectionError, "the HTTP client could not start a transfer");
    DropTempFile();
    return;
  }
  m.running.push_back(this);
  serial = ++m.started;
}

void WebRequest::Transfer::Complete(CURLcode code) {
  Multi& m = TheMulti();
  m.curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  m.curl->multi_remove_handle(m.handle, easy);
  m.curl->easy_cleanup(easy);
  easy = nullptr;
  std::erase(m.running, this);

  if (code != CURLE_OK) {
    if (tooLarge || code == CURLE_FILESIZE_EXCEEDED)
      Fail(Result::ConnectionError, "the answer is larger than " +
                                        std::to_string(fd >= 0 || !filePath.empty() ? maxFileBytes : maxBytes) +
                                        " bytes");
    else if (writeErrno)
      Fail(Result::ConnectionError, "cannot write " + tempPath.string() + ": " + std::strerror(writeErrno));
    else
      Fail(Result::ConnectionError, curlError[0] ? std::string(curlError) : std::string(m.curl->easy_strerror(code)));
    status = 0;
  } else if (status >= 400) {
    Fail(Result::ProtocolError, "HTTP error " + std::to_string(status));
  } else if (fd >= 0) {
    const bool flushed = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    fd = -1;
    if (!flushed || !closed || ::rename(tempPath.c_str(), filePath.c_str()) != 0)
      Fail(Result::ConnectionError, "cannot write " + filePath.string() + ": " + std::strerror(errno));
    else
      tempPath.clear();
    if (result == Result::InProgress) result = Result::Success;
  } else {
    result = Result::Success;
  }
  if (result != Result::Success) DropTempFile();
  Trace::Fields line{{"method", method}, {"url", url}, {"status", status}};
  if (result != Result::Success) line["error"] = error;  // why it failed, as the caller is told
  Trace::Emit("http", line);
  Recording::Note("net", std::to_string(serial));
}

// --- WebRequest --------------------------------------------------------------------------------

}  // namespace engine

// The handle's members, over the Transfer above.
#include "platform/engine/WebRequestHandle.h"

namespace engine {

// The worker leaves the shared Multi alone, which has no lock and belongs to the main thread. The
// static future makes later calls do nothing.
void WebRequest::LoadTransportAhead() {
  // Joined at exit: the process never ends under a half-made mapping.
  static const std::future<void> loading = std::async(std::launch::async, [] {
    std::string error;  // told by the first request, which loads it again
    Modules::Load<HttpModule>("http", &error);
  });
}

void WebRequest::SetDownloadLowSpeedAbort(long bytesPerSecond, long seconds) {
  // Raised to at least 1 because libcurl reads 0 as switching the check off.
  g_lowSpeedBytesPerSecond = std::max(1L, bytesPerSecond);
  g_lowSpeedSeconds = std::max(1L, seconds);
}

namespace {
// Finished transfers in the order curl reports them: completed at once, or in a replay marked
// to wait for their recorded frame.
void TakeFinished(Multi& m) {
  int still = 0;
  // Does the work that is ready and returns without waiting for the network.
  m.curl->multi_perform(m.handle, &still);
  int left = 0;
  while (CURLMsg* msg = m.curl->multi_info_read(m.handle, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    WebRequest::Transfer* t = nullptr;
    m.curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    if (!t) continue;
    // A marked transfer stays in the running list with its handle, so InFlight still counts it
    // until its release.
    if (m.followRecording)
      t->finished = msg->data.result;
    else
      t->Complete(msg->data.result);
  }
}

// A recorded answer waits this long at most; then the replay goes on without it.
constexpr auto kRecordedEndWait = std::chrono::seconds(60);
}  // namespace

void WebRequest::Step() {
  Multi& m = TheMulti();
  if (!m.running.empty()) TakeFinished(m);
  if (!m.followRecording) return;
  // Takes the whole list, so each release is used in one Step. If 2 finishes before 1 but the
  // recording released 1 first, they still complete as 1, then 2.
  const std::vector<std::uint64_t> released = std::exchange(m.released, {});
  for (const std::uint64_t serial : released) {
    const auto find = [&]() -> Transfer* {
      for (Transfer* t : m.running)
        if (t->serial == serial) return t;
      return nullptr;
    };
    const auto deadline = std::chrono::steady_clock::now() + kRecordedEndWait;
    Transfer* t = find();
    while (t && !t->finished && std::chrono::steady_clock::now() < deadline) {
      // Sleeps at most 50 ms at a time, so the deadline is tested regularly even when the network
      // is silent.
      m.curl->multi_poll(m.handle, nullptr, 0, 50, nullptr);
      TakeFinished(m);
      t = find();
    }
    if (!t) continue;  // cancelled meanwhile, as the game may
    if (!t->finished) {
      Debug::LogError("Replay: web request " + std::to_string(serial) + " (" + t->url +
                      ") had no answer in the frame its recording names");
      continue;
    }
    t->Complete(*t->finished);
  }
}

void WebRequest::FollowRecordedEnds(bool on) { TheMulti().followRecording = on; }
void WebRequest::ReleaseRecordedEnd(std::uint64_t serial) { TheMulti().released.push_back(serial); }

int WebRequest::InFlight() { return static_cast<int>(TheMulti().running.size()); }

void WebRequest::WaitForActivity(double maxSeconds) {
  Multi& m = TheMulti();
  // A replay hands answers over in their recorded frames, so it never waits on the network here.
  if (m.running.empty() || maxSeconds <= 0 || m.followRecording) return;
  // Only waits; the next Step does the work. 0.25 becomes 250 ms, and anything under a millisecond
  // becomes 0 and returns at once.
  m.curl->multi_poll(m.handle, nullptr, 0, static_cast<int>(maxSeconds * 1000), nullptr);
}

}  // namespace engine
