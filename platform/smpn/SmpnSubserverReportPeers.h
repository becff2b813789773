#pragma once

#include <cstdint>
#include <vector>

#include "platform/smpn/SmpnPduBase.h"

// Session PDU 17: a sub-server reports its peers; a u16 count (1 to 9999), then the user ids.
class CSmpnSubserverReportPeers : public CSmpnPduBase {
 public:
  static constexpr unsigned char kType = 17;
  CSmpnSubserverReportPeers() : CSmpnPduBase(kType) {}

  RtResult Encode(CRtMessageBlock& block) override;
  // 10006 for a count of 0 or of 10000 and more, before any id is read.
  RtResult Decode(CRtMessageBlock& block) override;
  uint32_t GetLength() override { return 3 + 8 * uint32_t(m_user_ids.size()); }

  std::vector<uint64_t> m_user_ids;
};
