// libFuzzer entry for the CTBPduSwstpMsgData reader.
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CTBPduSwstpMsgData>(data, size); }
