// libFuzzer entry for the CASInfo reader.
#include "ZAVudeRIV/src/conf/core/ant/engine/CASInfo.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CASInfo>(data, size); }
