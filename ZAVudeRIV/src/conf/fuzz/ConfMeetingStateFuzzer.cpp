// libFuzzer entry for the CTBPduMeetingState reader.
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduMeetingState.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CTBPduMeetingState>(data, size); }
