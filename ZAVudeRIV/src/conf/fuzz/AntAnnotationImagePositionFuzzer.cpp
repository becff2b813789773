// libFuzzer entry for the CTBPduAnnotationImagePosition reader.
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImagePosition.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CTBPduAnnotationImagePosition>(data, size); }
