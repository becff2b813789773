// libFuzzer entry for the CTBPduSynchrInfo reader.
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSynchrInfo.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CTBPduSynchrInfo>(data, size); }
