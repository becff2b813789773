// libFuzzer entry for the CTBPduAnnotationImageAdd reader.
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImageAdd.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CTBPduAnnotationImageAdd>(data, size); }
