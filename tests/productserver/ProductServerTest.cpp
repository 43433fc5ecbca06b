// suds-product-server over loopback: the signature check, the creative list and creative files,
// the paths it refuses, requests meant to break it, and the web build it can serve beside its answers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/kit/KitTestSupport.h"
#include "tests/kit/ProductServerProcess.h"

namespace {

// Starts the product server on a data folder written afresh for each test and talks to it over
// loopback. Ordinary requests go through an HTTP client; malformed or endless ones are sent as raw
// bytes through Connect and Exchange. Tests that need more data write it before they start the
// server. Several then read the request log, which shows what the server made of a request even
// where the client got no answer.
struct ProductServerTool : ::testing::Test {
  kittest::ScratchDir scratch;
  std::filesystem::path data = scratch.path() / "data";
  ProductServerTool() {
    // This signature ends in a newline and that of project 17 does not; clients send both without
    // one and both must match.
    kittest::WriteFile(data / "12" / "signature", "sig-twelve\n");
    kittest::WriteFile(data / "12" / "server-ad-ids.txt", "{\"Data\": []}\n{\"Data\": []}\n");
    kittest::WriteFile(data / "17" / "signature", "sig-seventeen");
    kittest::WriteFile(
        data / "17" / "creatives.json",
        R"({"Data": [{"Name": "B", "Project": 17, "AdType": 1, "FileLink": "17/icon.png", "DownloadLink": ""}]})");
    // Project 23 has creatives but no signature of its own, so its list can only be had with
    // another project's signature.
    kittest::WriteFile(
        data / "23" / "creatives.json",
        R"({"Data": [{"Name": "P", "Project": 23, "AdType": 2, "FileLink": "23/i.png", "DownloadLink": ""}]})");
    kittest::WriteFile(data / "ads" / "17" / "icon.png", "\x89PNG-bytes");
    // The link's target exists, so a 404 for it means that the link was refused and not that the
    // file was missing.
    std::filesystem::create_symlink(data / "12" / "signature", data / "ads" / "17" / "escape.png");
  }
  static httplib::Client Client(const kittest::ProductServerProcess& server) {
    httplib::Client client(server.url());
    // A server that hangs fails the test after 5 s instead of blocking it.
    client.set_read_timeout(5, 0);
    return client;
  }
  static std::string Post(httplib::Client& client, const char* path, const std::string& body) {
    const auto res = client.Post(path, body, "application/x-www-form-urlencoded");
    // A lost connection becomes a text that matches no expected answer, so the comparison fails
    // with a readable message and an empty result is never dereferenced.
    return res ? res->body : "<no answer>";
  }
};

TEST_F(ProductServerTool, ChecksTheSignatureOfTheProjectAsked) {
  kittest::ProductServerProcess server(data);
  httplib::Client client = Client(server);
  const char* path = "/vt/fetchServerAdIds.php";
  EXPECT_EQ(Post(client, path, "Signature=sig-twelve&ProjectId=12&Platform=Google"),
            "{\"Data\": []}\n{\"Data\": []}\n");
  // A signature that exists but belongs to project 17 is refused for project 12.
  EXPECT_EQ(Post(client, path, "Signature=sig-seventeen&ProjectId=12&Platform=Google"), "Invalid signature");
  // The id decodes to "../12", which as a path could still lead to a project folder; it is refused
  // as an id although the signature is a real one.
  EXPECT_EQ(Post(client, path, "Signature=sig-twelve&ProjectId=..%2F12&Platform=Google"), "Invalid project id");
  EXPECT_EQ(Post(client, path, "Signature=sig-twelve&ProjectId=12&Platform=Windows"), "Invalid platform");
  // Project 12 holds only a signature and ad ids, so this request and the next two find nothing to
  // send. Each has its own answer for that: "No Data", an empty body and "No Promo Message
  // Synced".
  EXPECT_EQ(Post(client, "/tsk/fetchproject.php", "ProjectId=12&Signature=sig-twelve&Version=1&Platform=UDP"),
            "No Data");
  EXPECT_EQ(Post(client, "/vt/fetchMediationData.php", "ProjectId=12&Signature=sig-twelve&Platform=UDP"), "");
  EXPECT_EQ(Post(client, "/pelkoads/scripts/fetchcpproject.php",
                 "ProjectId=12&Signature=sig-twelve&Platform=Google&Brand=Wendrake&Category=Casual"),
            "No Promo Message Synced");
}

TEST_F(ProductServerTool, JoinsTheCreativeListsOfTheNumberedProjects) {
  kittest::ProductServerProcess server(data);
  httplib::Client client = Client(server);
  const char* path = "/pelkoads/scripts/fetchcpadurl.php";
  // The request names no project 12, yet its signature is accepted: any known signature opens the
  // list, and "nobody" below does not. The entries come in the order of the request, 23 before 17.
  const auto list = nlohmann::json::parse(
      Post(client, path, "ProjectId1=23&ProjectId2=17&Signature=sig-twelve&Platform=Google&Count=2"));
  ASSERT_EQ(list["Data"].size(), 2u);
  EXPECT_EQ(list["Data"][0]["Project"], 23);
  EXPECT_EQ(list["Data"][1]["FileLink"], "17/icon.png");
  EXPECT_EQ(Post(client, path, "ProjectId1=23&Signature=nobody&Platform=Google&Count=1"), "Invalid signature");
}

TEST_F(ProductServerTool, ServesCreativesAndRefusesPathsThatLeaveTheFolder) {
  kittest::ProductServerProcess server(data);
  httplib::Client client = Client(server);
  const auto ok = client.Get("/pelkoads/ads/17/icon.png");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(ok->body, "\x89PNG-bytes");
  // Dot segments plain and encoded, an absolute path, a link out of the folder, a missing file and
  // an encoded NUL after a good name all get the same 404, so the answer does not tell one case
  // from another.
  for (const char* path :
       {"/pelkoads/ads/../12/signature", "/pelkoads/ads/%2e%2e/12/signature", "/pelkoads/ads/17/../../12/signature",
        "/pelkoads/ads//etc/passwd", "/pelkoads/ads/17/escape.png", "/pelkoads/ads/17/missing.png",
        "/pelkoads/ads/17/icon.png%00.txt"}) {
    const auto res = client.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
    EXPECT_EQ(res->body.find("sig-twelve"), std::string::npos) << path;
  }
  // Every request is in the log, the signature masked.
  const std::vector<std::string> log = server.RequestLog(8);
  // One served file and seven refused paths make eight; a refusal is logged like any other
  // request.
  EXPECT_EQ(log.size(), 8u);
}

// A loopback connection to the server that gives up on a send or a read after 5 s.
int Connect(const kittest::ProductServerProcess& server) {
  const int port = std::stoi(server.url().substr(server.url().rfind(':') + 1));
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    // Nothing is left open on failure. On success the descriptor is the caller's to close.
    return -1;
  }
  return fd;
}

// One raw request on its own connection; the answer as read until the server closes it.
std::string Exchange(const kittest::ProductServerProcess& server, const std::string& request) {
  const int fd = Connect(server);
  std::string answer;
  // A connection that failed or a request sent only in part gives an empty answer, in which
  // callers find no status line.
  if (fd >= 0 && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buffer[4096];
    // The loop ends when the server closes (0) or on an error or time-out (-1). A request should
    // therefore ask for "Connection: close", or a connection kept alive would hold the read until
    // a time limit ends it.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  }
  if (fd >= 0) ::close(fd);
  return answer;
}

// The length is counted from the body as given, so the caller does any percent-encoding first.
// "Connection: close" lets Exchange see the end of the answer.
std::string FormPost(const std::string& path, const std::string& body) {
  return "POST " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

TEST_F(ProductServerTool, LogsBytesThatAreNotUtf8EscapedAndKeepsServing) {
  kittest::ProductServerProcess server(data);
  // The bad bytes come in three ways: percent-encoded in the path, raw in the path, and
  // percent-encoded in a form field that ends inside a three-byte character.
  const std::string requests[] = {
      "GET /%ff HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
      "GET /raw\xff\xc0\x80 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
      FormPost("/vt/fetchServerAdIds.php", "Signature=sig-twelve&ProjectId=12&Platform=Google&Name=%ff%e2%82"),
  };
  for (const std::string& request : requests)
    EXPECT_NE(Exchange(server, request).find("HTTP/1.1 "), std::string::npos) << request;
  httplib::Client client = Client(server);
  EXPECT_EQ(Post(client, "/vt/fetchServerAdIds.php", "Signature=sig-twelve&ProjectId=12&Platform=Google"),
            "{\"Data\": []}\n{\"Data\": []}\n");
  const std::vector<std::string> log = server.RequestLog(4);
  // Three raw requests and the client's post make four lines, in the order sent.
  ASSERT_EQ(log.size(), 4u);
  // The path is decoded before it is logged: "%ff" becomes one byte, which is then written as the
  // four characters \xff.
  EXPECT_EQ(nlohmann::json::parse(log[0])["path"], "/\\xff");
  EXPECT_EQ(nlohmann::json::parse(log[1])["path"], "/raw\\xff\\xc0\\x80");
  EXPECT_EQ(nlohmann::json::parse(log[2])["fields"]["Name"], "\\xff\\xe2\\x82");
  EXPECT_EQ(nlohmann::json::parse(log[2])["fields"]["Signature"], "***");
}

// However the body comes, the server stops reading it at the limit, answers 413 and closes: a
// client that would send far more finds the connection gone.
TEST_F(ProductServerTool, RefusesABodyOverTheLimitWhileItIsStillComing) {
  kittest::ProductServerProcess server(data);
  // A chunk's size is given in hexadecimal: 10000 is 0x10000, or 65,536 bytes of data. With the
  // size line and the closing line break a chunk is 65,545 bytes.
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
  // The third case declares 209,715,200 bytes, which is 200 x 1024 x 1024; there the chunk framing
  // merely counts as more body.
  const struct {
    const char* what;
    std::string head;
  } cases[] = {
      {"endless chunked form", "POST /tsk/fetchproject.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"},
      {"chunked, no route", "POST /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"},
      {"200 MB by length", "POST /tsk/fetchproject.php HTTP/1.1\r\nHost: x\r\nContent-Length: 209715200\r\n\r\n"},
  };
  for (const auto& c : cases) {
    const int fd = Connect(server);
    ASSERT_GE(fd, 0);
    ::send(fd, c.head.data(), c.head.size(), MSG_NOSIGNAL);
    // 64 MB offered; the server must have stopped long before.
    std::size_t sent = 0;
    while (sent < (64u << 20) && ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) sent += chunk.size();
    // Sending stops early once the server has closed the connection. Each successful send counts
    // as a whole chunk, so it would take 1,024 of them to reach 64 MB.
    EXPECT_LT(sent, 64u << 20) << c.what;
    ::close(fd);
  }
  httplib::Client client = Client(server);
  // A good request after the three refusals shows that the server still answers; it is the fourth
  // line of the log.
  EXPECT_EQ(Post(client, "/tsk/fetchproject.php", "ProjectId=12&Signature=sig-twelve&Version=1&Platform=UDP"),
            "No Data");
  // The answer may be lost to the client in the reset of a connection closed unread; the log has it.
  const std::vector<std::string> log = server.RequestLog(4);
  ASSERT_EQ(log.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(nlohmann::json::parse(log[i])["status"], 413) << cases[i].what;
    // The line stays below 16 KB although far more was offered, so the body cannot have been
    // copied into it.
    EXPECT_LT(log[i].size(), 16u << 10) << cases[i].what;
  }
}

// A link loop in the data folder is an unreadable project like any other, and no error answer
// tells a client what went wrong inside.
TEST_F(ProductServerTool, ALinkLoopInTheDataIsSkippedAndErrorsShowNoInternals) {
  // The link points to itself, so resolving it ends in a file system error and never at a folder.
  std::filesystem::create_symlink(data / "loop", data / "loop");
  kittest::ProductServerProcess server(data);
  const std::string answer = Exchange(
      server,
      FormPost("/pelkoads/scripts/fetchcpadurl.php", "ProjectId1=17&Signature=sig-seventeen&Platform=Google&Count=1"));
  EXPECT_NE(answer.find("HTTP/1.1 200"), std::string::npos) << answer;
  EXPECT_NE(answer.find("17/icon.png"), std::string::npos) << answer;
  // The raw answer is searched, so text in a header would be found as well as text in the body.
  EXPECT_EQ(answer.find("EXCEPTION"), std::string::npos) << answer;
  EXPECT_EQ(answer.find(data.string()), std::string::npos) << answer;
}

TEST_F(ProductServerTool, ServesTheWebBuildIsolatedAndNamesTheAllowedOrigin) {
  const std::filesystem::path web = scratch.path() / "web";
  kittest::WriteFile(web / "suds.html", "<!doctype html>page");
  kittest::ProductServerProcess server(data, {"--web", web.string(), "--cors-origin", "http://127.0.0.1:8000"});
  httplib::Client client = Client(server);
  const auto page = client.Get("/web/suds.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<!doctype html>page");
  // The page's threads need shared memory, which a browser gives only to an isolated page.
  EXPECT_EQ(page->get_header_value("Cross-Origin-Opener-Policy"), "same-origin");
  EXPECT_EQ(page->get_header_value("Cross-Origin-Embedder-Policy"), "require-corp");
  const auto answer = client.Post("/vt/fetchServerAdIds.php", "Signature=sig-twelve&ProjectId=12&Platform=Google",
                                  "application/x-www-form-urlencoded");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8000");
  // The isolation headers go with the web build's pages; an answer to a form post carries the
  // allowed origin instead.
  EXPECT_FALSE(answer->has_header("Cross-Origin-Embedder-Policy"));
  for (const char* path : {"/web/../12/signature", "/web/missing.html"}) {
    const auto res = client.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
  }
}

}  // namespace

namespace {

std::string Region(const kittest::ProductServerProcess& server) {
  httplib::Client client(server.url());
  client.set_read_timeout(5, 0);
  const auto res = client.Get("/getconfig/pubvendors");
  // Status and body are joined into one string, so that each case checks both in a single
  // comparison.
  return res ? std::to_string(res->status) + " " + res->body : "<no answer>";
}

}  // namespace

TEST_F(ProductServerTool, TellsTheConsentRegionOfItsOptionElseOfItsDataFolder) {
  struct Case {
    std::vector<std::string> args;
    std::string file;  // region.txt; empty: none
    std::string answer;
  };
  // Without the option the file decides, a newline after its word being ignored, and without a
  // file the answer is false. The option wins over the file: "in" beside a file saying "out" gives
  // true.
  const Case cases[] = {
      {{}, "", R"(200 {"is_request_in_eea_or_unknown":false})"},
      {{}, "in\n", R"(200 {"is_request_in_eea_or_unknown":true})"},
      {{}, "unknown", "200 region unknown"},
      {{}, "nowhere", R"(200 {"is_request_in_eea_or_unknown":false})"},  // no region word: the default
      {{"--region", "in"}, "out", R"(200 {"is_request_in_eea_or_unknown":true})"},
      {{"--region", "out"}, "", R"(200 {"is_request_in_eea_or_unknown":false})"},
  };
  for (const Case& c : cases) {
    // All cases share one data folder, so a file left by the case before would decide a case that
    // is meant to have none.
    std::filesystem::remove(data / "region.txt");
    if (!c.file.empty()) kittest::WriteFile(data / "region.txt", c.file);
    // The options are fixed when the process starts, so each case runs a server of its own, which
    // goes at the end of the loop's pass.
    kittest::ProductServerProcess server(data, c.args);
    EXPECT_EQ(Region(server), c.answer) << c.file;
  }
}
