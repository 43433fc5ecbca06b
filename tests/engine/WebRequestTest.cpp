// Web requests against a real HTTP server on loopback (started in the test on a free port).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/engine/Files.h"
#include "platform/engine/Trace.h"
#include "platform/engine/WebRequest.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {

// A gate the test opens: a route that waits on it holds its answer back until then.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  // Goes from false to true once and is never reset, so a route that reaches Wait() after Open()
  // passes straight through.
  bool open = false;
  void Open() {
    {
      // The inner scope releases the mutex before notify_all(), so a woken waiter does not at once
      // block on it again.
      std::lock_guard lock(m);
      open = true;
    }
    cv.notify_all();
  }
  void Wait() {
    std::unique_lock lock(m);
    // The predicate covers spurious wakeups and a gate opened beforehand. The result is ignored:
    // after 20 seconds the route answers anyway, so a test that never opens the gate cannot hang
    // forever.
    cv.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
  }
};

struct LoopbackServer {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  Gate gate;
  // Guards lastBody and lastContentType, which a server thread writes and the test thread reads.
  std::mutex m;
  std::string lastBody, lastContentType;

  LoopbackServer() {
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1);  // no idle connection holds up stop()
    server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      lastBody = req.body;
      lastContentType = req.get_header_value("Content-Type");
      res.set_content("ok", "text/plain");
    });
    server.Get("/text",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("No Data", "text/plain");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      // 10u << 20 is 10,485,760 bytes, enough for the client to give up with its "larger than"
      // error.
      res.set_content(std::string(10u << 20, 'x'), "text/plain");
    });
    server.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      gate.Wait();
      res.set_content("late", "text/plain");
    });
    server.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      std::string bytes;
      // Cycles through all 256 byte values, zero included, so a download that stopped at a NUL or
      // altered non-text bytes would show up in the file's size or content.
      for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i % 256);
      res.set_content(bytes, "application/octet-stream");
    });
    // Binding happens before the thread starts, so the port is already known when a test first
    // calls Url().
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // stop() before the accept loop runs would be lost, and the destructor would wait forever.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    // The gate opens first because a /held handler may still be waiting on it, and the listening
    // thread finishes only after its running handlers do. The join must also complete before the
    // members go, since the handlers use them through this.
    gate.Open();
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

// A loopback port that nothing listens on: bound, never listened on, closed.
int UnusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zero initialisation leaves sin_port at 0, which asks the system to pick a free port;
  // getsockname() then reads back which one it chose.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Drives the transfers until request is done (or a generous bound passes).
void Finish(WebRequest& request) {
  // If each wait lasts its full 0.01 s, 2000 rounds come to about 20 seconds. Running out raises
  // no failure here; the caller's checks on the result have to notice it.
  for (int i = 0; i < 2000 && !request.IsDone(); ++i) {
    WebRequest::Step();
    WebRequest::WaitForActivity(0.01);
  }
}

// Holds the request by value for the whole transfer and hands it back, so a test can build, send
// and finish one in a single expression.
WebRequest Completed(WebRequest request) {
  request.Send();
  Finish(request);
  return request;
}

struct TraceLines {
  std::vector<Trace::Fields> http;
  // The listener captures this, so the object must stay where it was built. http is declared
  // before id so that the vector exists by the time a line can arrive.
  int id = Trace::AddListener([this](const Trace::Fields& line) {
    if (line["kind"] == "http") http.push_back(line);
  });
  ~TraceLines() { Trace::RemoveListener(id); }
};

}  // namespace

TEST(WWWForm, EscapesNamesAndValuesAndKeepsTheFieldOrder) {
  WWWForm form;
  form.AddField("ProjectId", "7");
  form.AddField("Signature", "a&b=c d");
  form.AddField("Platform", "Google");
  // \xC3\xA9 is the UTF-8 form of é, and each of its bytes is escaped separately. The closing ~_.-
  // are unreserved in URLs and must come through unchanged.
  form.AddField("Name", "\xC3\xA9t\xC3\xA9~_.-");
  EXPECT_EQ(form.Encode(), "ProjectId=7&Signature=a%26b%3Dc%20d&Platform=Google&Name=%C3%A9t%C3%A9~_.-");
  EXPECT_EQ(WWWForm().Encode(), "");
}

// The first request of a run may find libcurl still being mapped by the worker that loads it
// ahead (each test runs in a process of its own, so here it is not mapped yet).
TEST(WebRequest, ARequestSentWhileTheTransportLoadsAheadIsAnswered) {
  LoopbackServer server;
  WebRequest::LoadTransportAhead();
  WebRequest::LoadTransportAhead();  // once is all it does
  WebRequest r = Completed(WebRequest::Get(server.Url("/text")));
  ASSERT_EQ(r.result(), WebRequest::Result::Success) << r.error();
  EXPECT_EQ(r.text(), "hello");
}

TEST(WebRequest, PostsTheEncodedFormAsUrlEncodedBody) {
  LoopbackServer server;
  WWWForm form;
  form.AddField("b", "2 & 3");
  form.AddField("a", "=");
  WebRequest r = Completed(WebRequest::Post(server.Url("/echo"), form));
  ASSERT_EQ(r.result(), WebRequest::Result::Success) << r.error();
  EXPECT_EQ(r.text(), "ok");
  std::lock_guard lock(server.m);
  // b stays ahead of a, so fields are not sorted, and the spaces in "2 & 3" become %20 rather than
  // a plus sign.
  EXPECT_EQ(server.lastBody, "b=2%20%26%203&a=%3D");
  EXPECT_EQ(server.lastContentType, "application/x-www-form-urlencoded");
}

TEST(WebRequest, EndsInOneOfThreeOutcomesEachTracedWithItsStatus) {
  LoopbackServer server;
  // A port that nothing listens on: bind one, then close it.
  const int closedPort = UnusedPort();
  struct Case {
    std::string url;
    WebRequest::Result result;
    long status;
    std::string text;
    // Matched as a substring: the empty one fits any error, and "onnect" fits with either a
    // capital or a small c.
    std::string errorPart;
  };
  // /big counts as a ConnectionError with status 0 even though the server did answer, because the
  // body was not accepted whole.
  const Case cases[] = {
      {server.Url("/text"), WebRequest::Result::Success, 200, "hello", ""},
      {server.Url("/missing"), WebRequest::Result::ProtocolError, 404, "No Data", "HTTP error 404"},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/x", WebRequest::Result::ConnectionError, 0, "", "onnect"},
      {server.Url("/big"), WebRequest::Result::ConnectionError, 0, "", "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A fresh listener for each case, so the count of one line below covers this request alone.
    TraceLines trace;
    WebRequest r = Completed(WebRequest::Get(c.url));
    EXPECT_EQ(r.result(), c.result);
    EXPECT_EQ(r.HasError(), c.result != WebRequest::Result::Success);
    EXPECT_EQ(r.responseCode(), c.status);
    if (c.result != WebRequest::Result::ConnectionError) {
      EXPECT_EQ(r.text(), c.text);
    }
    EXPECT_NE(r.error().find(c.errorPart), std::string::npos) << r.error();
    ASSERT_EQ(trace.http.size(), 1u);
    EXPECT_EQ(trace.http[0]["method"], "GET");
    EXPECT_EQ(trace.http[0]["url"], c.url);
    EXPECT_EQ(trace.http[0]["status"], c.status);
  }
}

TEST(WebRequest, RefusesSchemesOtherThanHttp) {
  // The file really exists, so an empty text shows that the scheme was refused and not that the
  // file was missing.
  const std::string path = (std::filesystem::temp_directory_path() / "suds-web-scheme.txt").string();
  Files::WriteAtomic(path, "secret");
  WebRequest r = Completed(WebRequest::Get("file://" + path));
  EXPECT_EQ(r.result(), WebRequest::Result::ConnectionError);
  EXPECT_EQ(r.text(), "");
  Files::Delete(path);
}

TEST(WebRequest, FailedIsDoneAtOnceWithItsTextAndSendsNothing) {
  TraceLines trace;
  WebRequest r = WebRequest::Failed("/tsk/fetchproject.php", "no product server configured");
  r.Send();
  EXPECT_TRUE(r.IsDone());
  EXPECT_EQ(r.result(), WebRequest::Result::ConnectionError);
  EXPECT_EQ(r.error(), "no product server configured");
  EXPECT_EQ(WebRequest::InFlight(), 0);
  EXPECT_TRUE(trace.http.empty());
}

TEST(WebRequest, DownloadsIntoAFileReplacedOnlyOnSuccess) {
  LoopbackServer server;
  const auto dir = std::filesystem::temp_directory_path() / ("suds-web-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // Nothing creates "sub" beforehand, so the download has to make the missing folders itself.
  const auto file = dir / "sub" / "creative.png";

  WebRequest ok = Completed(WebRequest::GetFile(server.Url("/bytes"), file));
  ASSERT_EQ(ok.result(), WebRequest::Result::Success) << ok.error();
  const std::optional<std::string> bytes = Files::ReadText(file);
  ASSERT_TRUE(bytes);
  ASSERT_EQ(bytes->size(), 5000u);
  // 4999 % 256 is 135, which would read as negative where char is signed, hence the cast.
  EXPECT_EQ(static_cast<unsigned char>((*bytes)[4999]), 4999 % 256);
  EXPECT_TRUE(ok.text().empty());

  // Aims at the same path as the good download: had the 404 body "No Data" been written, the size
  // would drop from 5000 to 7.
  WebRequest missing = Completed(WebRequest::GetFile(server.Url("/missing"), file));
  EXPECT_EQ(missing.result(), WebRequest::Result::ProtocolError);
  EXPECT_EQ(Files::ReadText(file)->size(), 5000u);  // the old file stands
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "sub")) ++entries;
  EXPECT_EQ(entries, 1);  // no partial file left beside it
  std::filesystem::remove_all(dir);
}

namespace {
// Runs one request from a coroutine. The request is a local of Fetch(), so it lives in the
// coroutine's frame and goes when that frame is destroyed. url has to be set before Start() runs,
// which the tests do between AddComponent and the first world step.
class Fetcher : public Component {
 public:
  std::string url;
  std::string answer;
  bool resumed = false;
  void Start() override { StartCoroutine(Fetch()); }
  Routine Fetch() {
    WebRequest request = WebRequest::Get(url);
    co_await request.Send();
    resumed = true;
    answer = request.HasError() ? request.error() : request.text();
  }
};
}  // namespace

TEST(WebRequest, AwaitedRoutineResumesWithTheAnswerWhileFramesGoOn) {
  LoopbackServer server;
  World world;
  auto& fetcher = world.CreateGameObject("Fetcher").AddComponent<Fetcher>();
  fetcher.url = server.Url("/held");
  // The loop never calls WebRequest::Step() itself; the transfer has to advance through the
  // world's own frames.
  for (int i = 0; i < 30; ++i) {
    world.Step(1.0 / 60);
    WebRequest::WaitForActivity(0.002);
  }
  EXPECT_EQ(world.frameCount(), 30);  // frames went on with the answer held back
  EXPECT_FALSE(fetcher.resumed);
  EXPECT_EQ(WebRequest::InFlight(), 1);

  server.gate.Open();
  for (int i = 0; i < 2000 && !fetcher.resumed; ++i) {
    world.Step(1.0 / 60);
    WebRequest::WaitForActivity(0.01);
  }
  EXPECT_TRUE(fetcher.resumed);
  EXPECT_EQ(fetcher.answer, "late");
  EXPECT_EQ(WebRequest::InFlight(), 0);
}

TEST(WebRequest, DestroyingTheOwnerCancelsTheTransfer) {
  LoopbackServer server;
  TraceLines trace;
  {
    // The world sits in an inner scope, so it is gone before the gate opens, while the server and
    // the trace listener outlive it.
    World world;
    GameObject& object = world.CreateGameObject("Fetcher");
    auto& fetcher = object.AddComponent<Fetcher>();
    fetcher.url = server.Url("/held");
    world.Step(1.0 / 60);
    world.Step(1.0 / 60);
    ASSERT_EQ(WebRequest::InFlight(), 1);
    world.Destroy(object);
    // The count is checked only after one more step has followed Destroy().
    world.Step(1.0 / 60);
    EXPECT_EQ(WebRequest::InFlight(), 0);
  }
  server.gate.Open();
  // With the gate open the server can answer, and this step gives a wrongly surviving transfer the
  // chance to report itself.
  WebRequest::Step();
  EXPECT_TRUE(trace.http.empty());  // a cancelled request reports nothing
}
