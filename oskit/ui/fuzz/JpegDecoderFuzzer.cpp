// libFuzzer entry for the JPEG decoder: inputs without the signature get it put in front.
#include "PictureFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzPictureDecoder(data, size, {0xFF, 0xD8, 0xFF});
}
