// libFuzzer entry for the CTBPduAttendance reader.
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduAttendance.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPdu<CTBPduAttendance>(data, size); }
