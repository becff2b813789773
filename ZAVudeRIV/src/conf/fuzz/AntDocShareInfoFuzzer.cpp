// libFuzzer entry for the CDSInfo reader.
#include "ZAVudeRIV/src/conf/core/ant/engine/CDSInfo.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CDSInfo>(data, size); }
