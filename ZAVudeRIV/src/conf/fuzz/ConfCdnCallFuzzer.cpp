// libFuzzer entry for the CTBPduCDNCall reader.
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduCDNCall.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CTBPduCDNCall>(data, size); }
