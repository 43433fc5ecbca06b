#pragma once
// Every call into a device SDK and every event it raises is one `sdk` trace line:
// {"kind": "sdk", "sdk": "mediation" | "analytics" | "attribution" | "native", "call": ..., "args": {...}}.
// Events are named with an "on" prefix ("onBannerLoaded").
#include <string_view>

#include "platform/engine/Trace.h"

namespace sdk {

inline void TraceCall(std::string_view sdkName, std::string_view call,
                      const engine::Trace::Fields& args = engine::Trace::Fields::object()) {
  engine::Trace::Emit("sdk", {{"sdk", sdkName}, {"call", call}, {"args", args}});
}

}  // namespace sdk
