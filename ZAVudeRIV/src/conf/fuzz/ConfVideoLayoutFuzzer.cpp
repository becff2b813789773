// libFuzzer entry for the CTBPduVideoLayout reader.
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoLayout.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CTBPduVideoLayout>(data, size); }
