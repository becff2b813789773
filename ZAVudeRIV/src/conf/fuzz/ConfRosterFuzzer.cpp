// libFuzzer entry for the CTBPduRoster reader.
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduRoster.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CTBPduRoster>(data, size); }
