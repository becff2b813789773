// libFuzzer entry for the create reply reader: any text as the whole reply, and as the result
// document escaped inside one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/CreateConfRetrun.h"
#include "ZAVudeRIV/src/conf/fuzz/SiteReplyFuzzSupport.h"
#include "platform/network/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (QuietPlatformLog(), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  CreateConfRetrun whole;
  whole.parseData(text);
  CreateConfRetrun inner;
  inner.parseData(SiteReplyWrapped("createConference", text));
  inner.description();
  return 0;
}
