// libFuzzer entry for the CTBGWReqPdu reader.
#include "ZAVudeRIV/src/conf/engine/pdu/CTBGWReqPdu.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CTBGWReqPdu>(data, size); }
