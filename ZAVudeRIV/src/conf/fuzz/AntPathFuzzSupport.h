#pragma once
// What the annotation path fuzzers share: the first byte is the action, the next two the parameter
// words (0xFF for all bits), then the path up to a zero byte and the data after it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntNetwork.h"
#include "platform/network/fuzz/FuzzSupport.h"

// Parses the update that the bytes describe into a fresh Info with aParse.
template <typename Info, typename Parse>
int FuzzAntPath(const uint8_t* aData, size_t aSize, Parse aParse) {
  static bool quiet = (QuietPlatformLog(), true);
  (void)quiet;
  if (aSize < 3) return 0;
  const std::string input(reinterpret_cast<const char*>(aData) + 3, aSize - 3);
  const std::string path = input.substr(0, input.find('\0'));
  // The data as the data exchange delivers it: a block of its own, so a read past it is seen.
  const std::string block = path.size() < input.size() ? input.substr(path.size() + 1) : std::string();
  sdemp_update_record update;
  update.action = aData[0];
  update.param_dw = aData[1] == 0xFF ? CAntNetwork::kAllBits : aData[1];
  update.param_dw2 = aData[2] == 0xFF ? CAntNetwork::kAllBits : aData[2];
  update.path = path.c_str();
  update.param_bs.len = static_cast<uint32_t>(block.size());
  update.param_bs.data = block.empty() ? nullptr : block.data();
  Info info;
  aParse(info, update);
  return 0;
}
