// A house-ad creative's bytes: decoded within the side limit or refused with a reason.
#include "FuzzSupport.h"
#include "platform/engine/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kSide = 512;  // small, so that each input decodes fast
  const engine::DecodedImage image = engine::DecodeImage(fuzz::Bytes(data, size), kSide);
  if (image.ok()) {
    fuzz::Require(image.width > 0 && image.height > 0 && image.width <= kSide && image.height <= kSide);
    fuzz::Require(image.rgba.size() == std::size_t(image.width) * image.height * 4);
  }
  return 0;
}
