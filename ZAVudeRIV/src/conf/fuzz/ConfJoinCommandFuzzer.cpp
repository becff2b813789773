// libFuzzer entry for the SDK's join and create commands and the meeting information the
// application is given from a meeting configuration: any text, as each of them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJoinContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfLogMasking.h"
#include "oskit/foundation/LogSink.h"
#include "oskit/foundation/Logger.h"
#include "platform/network/fuzz/FuzzSupport.h"

namespace {

// Every refused command logs its refusal; millions of them would only fill the terminal.
struct ConfJoinFuzzSilentSink : oskit::LogSink {
  void write(const oskit::LogEntry&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (QuietPlatformLog(), oskit::Logger::shared().setLevel(oskit::LogLevel::Error),
                       oskit::Logger::shared().addSink(std::make_shared<ConfJoinFuzzSilentSink>()), true);
  (void)quiet;
  static ConfContext registry;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ConfJoinContext& join = registry.confJoinContext();
  for (bool isJoin : {true, false}) {
    if (join.preWebJoinConf_JoinOrCreate(text, isJoin) == 0) {
      join.p_createConfParams();
      join.p_joinConfParams();
      join.p_forceJoinConfParams();
    }
    join.tbjoinConfInfo().description();
    join.unInitConf();
  }
  ConfJoinContext::p_confInfo(text);
  ConfLogMasking::maskedCommand(text);
  return 0;
}
