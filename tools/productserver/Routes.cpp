/*
 * Connects the HTTP server to ServerData and lets a Fault spoil the answer on the way out. A
 * handler parses the request, asks ServerData for an Answer and looks up the path's fault, then
 * Respond applies the fault and fills the response. The error handler gives a bodiless error its
 * text, and the logger records the request last. The handlers keep references to the arguments of
 * AddRoutes and may run at once on several workers; hung ones wait on Shutdown, so Begin must be
 * called before the listening thread is joined.
 */
#include "tools/productserver/Routes.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace productserver {

namespace {

// ServerData::Post must know these same paths: one added here alone is answered 404.
constexpr const char* kFormPaths[] = {
    "/tsk/fetchproject.php",    "/tsk/fetchadplacements.php",           "/vt/fetchMediationData.php",
    "/vt/fetchServerAdIds.php", "/pelkoads/scripts/fetchcpproject.php", "/pelkoads/scripts/fetchcpadurl.php"};

// Writes the fault back in rule syntax, such as "delay:500,status:503"; size is tested with >= 0
// because 0 is a real size and -1 means none.
std::string Describe(const Fault& f) {
  std::string s;
  const auto add = [&](const std::string& part) { s += (s.empty() ? "" : ",") + part; };
  if (f.delayMs) add("delay:" + std::to_string(f.delayMs));
  if (f.status) add("status:" + std::to_string(f.status));
  if (f.size >= 0) add("size:" + std::to_string(f.size));
  if (f.garbage) add("garbage");
  if (f.close) add("close");
  if (f.stall) add("stall");
  if (f.hang) add("hang");
  return s;
}

// Sends answer, bent by fault when there is one.
void Respond(httplib::Response& res, Answer answer, const std::optional<Fault>& fault, Shutdown& shutdown,
             const std::string& contentType) {
  if (fault) {
    if (fault->hang) {
      shutdown.WaitUntilStopping();
      res.status = 503;
      return;
    }
    if (fault->delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    if (fault->status) answer.status = fault->status;
    if (fault->garbage) answer.body = "<html>\x01\x02 not json {{{\n]]]";
    // Applied after garbage, so size wins when a rule has both.
    if (fault->size >= 0) answer.body.assign(static_cast<std::size_t>(fault->size), 'x');
    if (fault->close || fault->stall) {
      // The provider runs after Respond has returned, so it shares ownership of the body.
      auto body = std::make_shared<std::string>(std::move(answer.body));
      // Half of one byte is nothing; the 64-byte filler lets 32 bytes go out before the break.
      if (body->size() < 2) body->assign(64, 'x');
      res.status = answer.status;
      res.set_content_provider(
          body->size(), contentType,
          [body, stall = fault->stall, &shutdown](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write(body->data(), body->size() / 2);
            if (stall) shutdown.WaitUntilStopping();
            return false;  // drops the connection halfway
          });
      return;
    }
  }
  res.status = answer.status;
  res.set_content(answer.body, contentType);
}

const char* StatusText(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    default: return "Error";
  }
}

}  // namespace

void AddRoutes(BoundedServer& server, const ServerData& answers, const Faults& faults, RequestLog& log,
               Shutdown& shutdown) {
  const std::size_t bodyBytes = server.limits().bodyBytes;
  for (const char* path : kFormPaths) {
    server.Post(path, [&, path, bodyBytes](const httplib::Request& req, httplib::Response& res) {
      // A chunked body is cut off by the connection's budget, a little past this.
      if (req.body.size() > bodyBytes) {
        // With the default limits 1048576 bytes still pass this check and one more gives 413,
        // whose text the error handler adds.
        res.status = 413;
        return;
      }
      const Form form = ParseForm(req.body);
      const std::optional<Fault> fault = faults.For(path);
      Respond(res, answers.Post(path, form), fault, shutdown, "text/plain; charset=utf-8");
    });
  }
  server.Get(R"(/pelkoads/ads/(.+))", [&](const httplib::Request& req, httplib::Response& res) {
    const std::optional<Fault> fault = faults.For(req.path);
    Answer answer{404, "Not Found"};
    if (const auto file = answers.Creative(req.matches[1].str())) {
      std::ifstream in(*file, std::ios::binary);
      answer = {200, std::string(std::istreambuf_iterator<char>(in), {})};
    }
    Respond(res, std::move(answer), fault, shutdown, "application/octet-stream");
  });
  // What went wrong stays in the server; the client learns only that something did.
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) { res.status = 500; });
  server.set_error_handler(httplib::Server::Handler([](const httplib::Request&, httplib::Response& res) {
    if (BoundedServer::RequestOverLimit()) {
      if (res.status == 400) res.status = 413;
      res.set_header("Connection", "close");  // the rest of it is never read
    }
    // Answers that already carry a text, such as Post's "Not Found", keep it.
    if (res.body.empty()) res.set_content(StatusText(res.status), "text/plain");
  }));
  // Every request, answered by a route or not, once it is answered.
  server.set_logger([&](const httplib::Request& req, const httplib::Response& res) {
    const std::optional<Fault> fault = faults.For(req.path);
    // LoggedRequest holds only a pointer to form and views into req, so both must live until Write
    // returns.
    const Form form = req.method == "POST" ? ParseForm(req.body) : Form{};
    log.Write(
        {req.method, req.path, req.method == "POST" ? &form : nullptr, res.status, fault ? Describe(*fault) : ""});
  });
}

}  // namespace productserver
