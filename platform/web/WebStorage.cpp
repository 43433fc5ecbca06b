// A durable write in a page reaches the file system in memory first; it is kept only once
// Module.sudsPersist (platform/web/pre.js) has copied the persistent folder to IndexedDB and the
// browser has committed that copy. The copy runs in the browser's event loop: no frame waits.
#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/engine/DurableWriter.h"

namespace web {

namespace {

// The copy under way (the writer starts one at a time).
std::function<void(bool ok, const std::string& error)>& Running() {
  static std::function<void(bool, const std::string&)> done;
  return done;
}

EM_JS(void, CopyToBrowser, (), { Module.sudsPersist(function(err) { Module._suds_web_persisted(err ? 0 : 1); }); });

}  // namespace

void KeepDurableWritesInBrowser() {
  engine::DurableWriter::SetPersist([](std::function<void(bool, const std::string&)> done) {
    Running() = std::move(done);
    CopyToBrowser();
  });
  engine::DurableWriter::SetBackground(true);
}

}  // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE void suds_web_persisted(int ok) {
  auto done = std::exchange(web::Running(), nullptr);
  if (done) done(ok != 0, "the browser did not store the copy");
}
