#include "platform/engine/Trace.h"

#include <cstdio>
#include <vector>

#include "platform/engine/World.h"

namespace engine::Trace {

namespace {
std::FILE* g_file = nullptr;
struct Entry {
  int id;
  Listener fn;
};
std::vector<Entry>& Listeners() {
  static std::vector<Entry> l;
  return l;
}
int g_nextId = 1;
}  // namespace

bool Open(const std::string& path, std::string* error) {
  Close();
  g_file = std::fopen(path.c_str(), "w");
  if (!g_file && error) *error = "cannot write the trace file '" + path + "'";
  // Each line reaches the file as it happens, so a run that crashes or is killed keeps its trace.
  if (g_file) std::setvbuf(g_file, nullptr, _IOLBF, 1 << 16);
  return g_file != nullptr;
}

void Close() {
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}

bool IsOpen() { return g_file != nullptr || !Listeners().empty(); }

void Emit(std::string_view kind, const Fields& fields) {
  if (!IsOpen()) return;
  Fields line = Fields::object();
  const World* w = World::TryCurrent();
  line["t"] = w ? w->unscaledTime() : 0.0;
  line["frame"] = w ? w->frameCount() : 0;
  line["kind"] = kind;
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  if (g_file) {
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), g_file);
    std::fputc('\n', g_file);
  }
  const std::vector<Entry> listeners = Listeners();
  for (const auto& l : listeners) l.fn(line);
}

int AddListener(Listener listener) {
  Listeners().push_back({g_nextId, std::move(listener)});
  return g_nextId++;
}

void RemoveListener(int id) {
  std::erase_if(Listeners(), [id](const Entry& e) { return e.id == id; });
}

}  // namespace engine::Trace
