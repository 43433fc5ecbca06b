#pragma once
// The trace: one JSON object a line for every output a player or a server would see, written as
// it happens: {"t": unscaled game seconds, "frame": N, "kind": "...", ...fields}.
// Kinds that outside tests read (never rename them): scene, level_start, plate, level_end,
// dialog, save, http, sdk, url, vibrate, log.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine::Trace {

using Fields = nlohmann::ordered_json;

// Starts writing to path (truncating it). Returns false with a reason when it cannot be opened.
bool Open(const std::string& path, std::string* error = nullptr);
// Flushes and closes the file; false with a reason when any line of it could not be written
// (a full disk): the file is then cut short.
bool Close(std::string* error = nullptr);
bool IsOpen();
void Emit(std::string_view kind, const Fields& fields = Fields::object());

// In-process listeners see every line as it is emitted (tests), trace file or not.
using Listener = std::function<void(const Fields& line)>;
int AddListener(Listener listener);
void RemoveListener(int id);

}  // namespace engine::Trace
