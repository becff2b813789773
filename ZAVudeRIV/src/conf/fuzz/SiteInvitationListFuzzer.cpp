// libFuzzer entry for the classroom invitation list reader: any text as the list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/InviteStudentsRet.h"
#include "platform/network/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (QuietPlatformLog(), true);
  (void)quiet;
  InviteStudentsRet reader;
  reader.parseData(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
