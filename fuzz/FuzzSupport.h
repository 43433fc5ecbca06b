#pragma once
// Shared by the fuzz targets: quiet logs (a warning per input would drown the fuzzer's output).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/engine/Debug.h"

namespace fuzz {
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
inline void Quiet() { engine::Debug::SetEcho(false); }
// A broken promise of the code under test: libFuzzer keeps the input that led here.
inline void Require(bool holds) {
  if (!holds) std::abort();
}
}  // namespace fuzz
