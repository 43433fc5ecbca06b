#pragma once
// Shared by the fuzz targets (one each): quiet logs, since a warning per input would drown the
// fuzzer's own output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/engine/Debug.h"

namespace fuzz {
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
// A broken promise of the code under test: libFuzzer keeps the input that led here.
inline void Require(bool holds) {
  if (!holds) std::abort();
}
}  // namespace fuzz

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetEcho(false);
  return 0;
}
