// libFuzzer entry for the report reply reader: any text as the whole reply, and as the JSON
// result the log service returns.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/BaseReturn.h"
#include "ZAVudeRIV/src/conf/fuzz/SiteReplyFuzzSupport.h"
#include "platform/network/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (QuietPlatformLog(), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  BaseReturn whole;
  whole.parseData(text);
  whole.readReportResult();
  BaseReturn json;
  json.parseData("<r><executionReturn>" + SiteReplyEscaped(text) + "</executionReturn></r>");
  json.readReportResult();
  return 0;
}
