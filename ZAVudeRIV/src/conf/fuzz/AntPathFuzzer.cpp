// libFuzzer entry for CAntNetwork::ParseAntPath.
#include "ZAVudeRIV/src/conf/fuzz/AntPathFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bytes 07 FF 02, then "a", a zero byte and "b", give action 7, all bits, 2, path "a" and data
  // "b".
  return FuzzAntPath<CAntPathInfo>(data, size, &CAntNetwork::ParseAntPath);
}
