#include "platform/engine/Trace.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/engine/World.h"

namespace engine::Trace {

namespace {
std::FILE* g_file = nullptr;
std::string g_path;
int g_writeError = 0;  // errno of the first line that could not be written, 0: none
struct Entry {
  int id;
  Listener fn;
};
std::vector<Entry>& Listeners() {
  static std::vector<Entry> l;
  return l;
}
int g_nextId = 1;

std::string Dump(const Fields& value) { return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

void WriteLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), g_file);
  std::fputc('\n', g_file);
  if (!g_writeError && std::ferror(g_file)) g_writeError = errno ? errno : EIO;
}
}  // namespace

bool Open(const std::string& path, std::string* error) {
  Close();
  g_file = std::fopen(path.c_str(), "w");
  g_path = path;
  g_writeError = 0;
  if (!g_file && error) *error = "cannot write the trace file '" + path + "'";
  // Each line reaches the file as it happens, so a run that crashes or is killed keeps its trace.
  if (g_file) std::setvbuf(g_file, nullptr, _IOLBF, 1 << 16);
  return g_file != nullptr;
}

bool Close(std::string* error) {
  if (!g_file) return true;
  if (std::fflush(g_file) != 0 && !g_writeError) g_writeError = errno ? errno : EIO;
  if (std::fclose(g_file) != 0 && !g_writeError) g_writeError = errno ? errno : EIO;
  g_file = nullptr;
  if (!g_writeError) return true;
  if (error)
    *error = "cannot write the trace file '" + g_path + "' (" + std::strerror(g_writeError) + "): it is cut short";
  return false;
}

bool IsOpen() { return g_file != nullptr || !Listeners().empty(); }

void Emit(std::string_view kind, const Fields& fields) {
  if (!IsOpen()) return;
  const World* w = World::TryCurrent();
  const double t = w ? w->unscaledTime() : 0.0;
  const std::int64_t frame = w ? w->frameCount() : 0;
  const std::vector<Entry> listeners = Listeners();
  // A field named like a header key takes the header's place: only the whole line says so.
  const bool plain =
      !fields.is_object() || (!fields.contains("t") && !fields.contains("frame") && !fields.contains("kind"));
  Fields line;
  if (!listeners.empty() || !plain) {
    line = Fields::object();
    line["t"] = t;
    line["frame"] = frame;
    line["kind"] = kind;
    if (fields.is_object())
      for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  }
  if (g_file && !plain) WriteLine(Dump(line));
  if (g_file && plain) {
    // The header as the whole line's dump writes it, then the fields' own dump: the same bytes
    // without copying every field into a new object.
    std::string text =
        "{\"t\":" + Dump(Fields(t)) + ",\"frame\":" + std::to_string(frame) + ",\"kind\":" + Dump(Fields(kind));
    text += fields.is_object() && !fields.empty() ? "," + Dump(fields).substr(1) : "}";
    WriteLine(text);
  }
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
