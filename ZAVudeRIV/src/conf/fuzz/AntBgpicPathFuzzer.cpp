// libFuzzer entry for CAntNetwork::ParseBgpicPath.
#include "ZAVudeRIV/src/conf/fuzz/AntPathFuzzSupport.h"

// The result type and the parser are chosen together here and must stay a matching pair.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzAntPath<CAntBgpicPathInfo>(data, size, &CAntNetwork::ParseBgpicPath);
}
