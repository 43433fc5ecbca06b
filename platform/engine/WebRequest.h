#pragma once
// Web requests: form POST and GET, answered into memory or straight into a file, awaited from a
// routine. Transfers advance once a frame (step 4, before routines resume) through libcurl's multi
// interface on the main thread, so no frame ever waits for the network.
//
//   Routine Fetch() {
//     WWWForm form;
//     form.AddField("ProjectId", "7");
//     WebRequest request = WebRequest::Post(url, form);
//     co_await request.Send();
//     if (request.HasError()) { Debug::Log(request.error()); co_return; }
//     Use(request.text());
//   }
//
// A request ends in exactly one of three ways: a network error (status 0), an HTTP error
// (status 400 or above; its body is still readable), or an answer. Both errors set HasError()
// and error(). No retries; TLS peers are verified; only http and https are spoken.
// Defaults: connect time-out 10 s; answers into memory: 30 s in all and at most
// maxAnswerBytes; file downloads: no size limit unless set (SetMaxFileBytes), aborted when
// slower than 1 KB/s for 20 s (SetDownloadLowSpeedAbort).
//
// Ownership: the request object owns its transfer. Destroying it (or the routine frame that holds
// it, or the component that owns that routine) cancels the transfer at once; nothing is called
// back afterwards. A finished request traces `http` {method, url, status}; form values (such as a
// signature) never reach the trace or the log. Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Routine.h"

namespace engine {

// Form fields in the order added; sent as "application/x-www-form-urlencoded".
class WWWForm {
 public:
  void AddField(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
  // "name=value&..." with names and values percent-escaped (a space becomes %20).
  std::string Encode() const;
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

class WebRequest {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError };

  static constexpr std::size_t DefaultMaxAnswerBytes = 4u << 20;
  static constexpr long DefaultLowSpeedBytesPerSecond = 1024;
  static constexpr long DefaultLowSpeedSeconds = 20;

  // Built, not yet sent.
  static WebRequest Post(std::string url, const WWWForm& form);
  static WebRequest Get(std::string url);
  // GET whose body goes to a temporary file beside path, renamed over path only on success.
  static WebRequest GetFile(std::string url, std::filesystem::path path);
  // A request that is done at once with a network error and this text; nothing is sent.
  static WebRequest Failed(std::string url, std::string errorText);

  WebRequest(WebRequest&&) noexcept;
  WebRequest& operator=(WebRequest&&) noexcept;
  ~WebRequest();  // cancels a transfer still running

  // Starts the transfer (once; later calls do nothing) and returns the wait for its end.
  WaitAwaiter Send();

  bool IsDone() const;
  Result result() const;
  bool HasError() const { return result() == Result::ConnectionError || result() == Result::ProtocolError; }
  // Why it failed: the network's reason, or "HTTP error <status>". Empty on success.
  const std::string& error() const;
  long responseCode() const;  // 0 until an HTTP status arrived
  // The body received (memory answers; kept on an HTTP error too).
  const std::string& text() const;
  const std::string& url() const;
  const std::string& method() const;

  // Before Send, file downloads: the largest file (0: no limit). A larger Content-Length, or more
  // bytes than that while streaming, fails as a network error and leaves no file.
  void SetMaxFileBytes(std::size_t bytes);
  // File downloads sent from now on are aborted when they move fewer than bytesPerSecond for
  // `seconds` whole seconds (a server that stalls mid-file). Both at least 1.
  static void SetDownloadLowSpeedAbort(long bytesPerSecond, long seconds);
  // Starts mapping libcurl and the libraries under it on a worker, once, for a run that will send
  // requests: the first request otherwise maps them on the main thread, in the middle of a frame
  // (about 10 ms). That request waits for the worker if it is still at it.
  static void LoadTransportAhead();

  // Every transfer in flight advances; finished ones are completed (the engine calls this once a
  // frame).
  static void Step();
  static int InFlight();
  // Waits up to maxSeconds for network activity of a transfer in flight (a headless run keeps
  // pace with the network this way instead of outrunning it).
  static void WaitForActivity(double maxSeconds);

  // Replays: a finished transfer is handed to the game only in the frame its recording names
  // (ReleaseRecordedEnd before that frame, by the number of the request in start order, from 1);
  // that frame waits for it. Off again, transfers end as they finish.
  static void FollowRecordedEnds(bool on);
  static void ReleaseRecordedEnd(std::uint64_t serial);

  struct Transfer;

 private:
  explicit WebRequest(std::unique_ptr<Transfer> t);
  std::unique_ptr<Transfer> t_;
};

}  // namespace engine
