#pragma once
// What the recorder and the replay share (Recording.h is the public side).
#include <string>
#include <string_view>

#include "platform/engine/Trace.h"

namespace engine {
class World;
}

namespace engine::Recording::detail {

// The shortest text that reads back as exactly value.
std::string Number(double value);
// Trace kinds a replay must reproduce line for line.
bool IsCheckedKind(std::string_view kind);
// A trace line as a recording keeps it: without "t", data-folder paths as <data>.
std::string CheckedLine(const Trace::Fields& line);

void RecorderBeforeInputs();
void RecorderAfterInputs();
void RecorderEndFrame(const World& world, double step);

}  // namespace engine::Recording::detail
