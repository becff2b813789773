// libFuzzer entry for CAntNetwork::ParseAntPath: the first byte is the action, the next two the parameter
// words (0xFF for all bits), then the path up to a zero byte and the data after it.
#include <string>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntNetwork.h"
#include "platform/network/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (QuietPlatformLog(), true);
  (void)quiet;
  if (size < 3) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::string path = input.substr(0, input.find('\0'));
  // The data as the data exchange delivers it: a block of its own, so a read past it is seen.
  const std::string block = path.size() < input.size() ? input.substr(path.size() + 1) : std::string();
  sdemp_update_record update;
  update.action = data[0];
  update.param_dw = data[1] == 0xFF ? CAntNetwork::kAllBits : data[1];
  update.param_dw2 = data[2] == 0xFF ? CAntNetwork::kAllBits : data[2];
  update.path = path.c_str();
  update.param_bs.len = static_cast<uint32_t>(block.size());
  update.param_bs.data = block.empty() ? nullptr : block.data();
  CAntPathInfo info;
  CAntNetwork::ParseAntPath(info, update);
  return 0;
}
