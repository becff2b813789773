// libFuzzer entry for CAntNetwork::ParseModuleInfoPath.
#include "ZAVudeRIV/src/conf/fuzz/AntPathFuzzSupport.h"

// Runs one input through ParseModuleInfoPath, with the result type that belongs to it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzAntPath<CAntModuleInfoPath>(data, size, &CAntNetwork::ParseModuleInfoPath);
}
