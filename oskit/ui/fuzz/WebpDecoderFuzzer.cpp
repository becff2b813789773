// libFuzzer entry for the WebP decoder: inputs get the RIFF header in front, with the length of
// what follows, so that every input reaches it.
#include <vector>

#include "PictureFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 12 && std::equal(data, data + 4, "RIFF") && std::equal(data + 8, data + 12, "WEBP"))
    return FuzzPictureDecoder(data, size, {});
  const uint32_t length = static_cast<uint32_t>(size + 4);
  std::vector<uint8_t> wrapped = {'R', 'I', 'F', 'F', uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                                  uint8_t(length >> 24), 'W', 'E', 'B', 'P'};
  wrapped.insert(wrapped.end(), data, data + size);
  return FuzzPictureDecoder(wrapped.data(), wrapped.size(), {});
}
