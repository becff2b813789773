// libFuzzer entry for the CASP2PInfo reader.
#include "ZAVudeRIV/src/conf/core/ant/engine/CASP2PInfo.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CASP2PInfo>(data, size); }
