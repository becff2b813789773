// libFuzzer entry for the GIF decoder: inputs without the signature get it put in front.
#include "PictureFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzPictureDecoder(data, size, {'G', 'I', 'F', '8'});
}
