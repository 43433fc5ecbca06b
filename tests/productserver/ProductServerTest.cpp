// suds-product-server over loopback: the signature check, the creative list and creative files,
// the paths it refuses, and the web build it can serve beside its answers.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "tests/kit/KitTestSupport.h"
#include "tests/kit/ProductServerProcess.h"

namespace {

struct ProductServerTool : ::testing::Test {
  kittest::ScratchDir scratch;
  std::filesystem::path data = scratch.path() / "data";
  ProductServerTool() {
    kittest::WriteFile(data / "12" / "signature", "sig-twelve\n");
    kittest::WriteFile(data / "12" / "server-ad-ids.txt", "{\"Data\": []}\n{\"Data\": []}\n");
    kittest::WriteFile(data / "17" / "signature", "sig-seventeen");
    kittest::WriteFile(
        data / "17" / "creatives.json",
        R"({"Data": [{"Name": "B", "Project": 17, "AdType": 1, "FileLink": "17/icon.png", "DownloadLink": ""}]})");
    kittest::WriteFile(
        data / "23" / "creatives.json",
        R"({"Data": [{"Name": "P", "Project": 23, "AdType": 2, "FileLink": "23/i.png", "DownloadLink": ""}]})");
    kittest::WriteFile(data / "ads" / "17" / "icon.png", "\x89PNG-bytes");
    std::filesystem::create_symlink(data / "12" / "signature", data / "ads" / "17" / "escape.png");
  }
  static httplib::Client Client(const kittest::ProductServerProcess& server) {
    httplib::Client client(server.url());
    client.set_read_timeout(5, 0);
    return client;
  }
  static std::string Post(httplib::Client& client, const char* path, const std::string& body) {
    const auto res = client.Post(path, body, "application/x-www-form-urlencoded");
    return res ? res->body : "<no answer>";
  }
};

TEST_F(ProductServerTool, ChecksTheSignatureOfTheProjectAsked) {
  kittest::ProductServerProcess server(data);
  httplib::Client client = Client(server);
  const char* path = "/vt/fetchServerAdIds.php";
  EXPECT_EQ(Post(client, path, "Signature=sig-twelve&ProjectId=12&Platform=Google"),
            "{\"Data\": []}\n{\"Data\": []}\n");
  EXPECT_EQ(Post(client, path, "Signature=sig-seventeen&ProjectId=12&Platform=Google"), "Invalid signature");
  EXPECT_EQ(Post(client, path, "Signature=sig-twelve&ProjectId=..%2F12&Platform=Google"), "Invalid project id");
  EXPECT_EQ(Post(client, path, "Signature=sig-twelve&ProjectId=12&Platform=Windows"), "Invalid platform");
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
  for (const char* path :
       {"/pelkoads/ads/../12/signature", "/pelkoads/ads/%2e%2e/12/signature", "/pelkoads/ads/17/../../12/signature",
        "/pelkoads/ads//etc/passwd", "/pelkoads/ads/17/escape.png", "/pelkoads/ads/17/missing.png"}) {
    const auto res = client.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
    EXPECT_EQ(res->body.find("sig-twelve"), std::string::npos) << path;
  }
  // Every request is in the log, the signature masked.
  const std::vector<std::string> log = server.RequestLog(7);
  EXPECT_EQ(log.size(), 7u);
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
  EXPECT_FALSE(answer->has_header("Cross-Origin-Embedder-Policy"));
  for (const char* path : {"/web/../12/signature", "/web/missing.html"}) {
    const auto res = client.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
  }
}

TEST_F(ProductServerTool, LogsAFieldThatIsNotUtf8AndGoesOnAnswering) {
  kittest::ProductServerProcess server(data);
  httplib::Client client = Client(server);
  EXPECT_EQ(Post(client, "/vt/fetchServerAdIds.php", "Signature=sig-twelve&ProjectId=12&Platform=%C0%FF"),
            "Invalid platform");
  EXPECT_EQ(Post(client, "/vt/fetchServerAdIds.php", "Signature=sig-twelve&ProjectId=12&Platform=Google"),
            "{\"Data\": []}\n{\"Data\": []}\n");
  const std::vector<std::string> log = server.RequestLog(2);
  ASSERT_EQ(log.size(), 2u);
  // Each byte that is not UTF-8 logged as U+FFFD.
  EXPECT_NE(log[0].find("\"Platform\":\"\xEF\xBF\xBD\xEF\xBF\xBD\""), std::string::npos) << log[0];
}

}  // namespace
