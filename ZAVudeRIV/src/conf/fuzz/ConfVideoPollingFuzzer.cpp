// libFuzzer entry for the CTBPduVideoPollingInfo reader.
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoPollingInfo.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CTBPduVideoPollingInfo>(data, size); }
