/*
 * Writes and reads a list of 64-bit user ids behind the type byte and a 16-bit count, replacing
 * the field list of the base class with its own loops.
 */
#include "platform/smpn/SmpnSubserverReportPeers.h"

#include "platform/network/RtLog.h"

namespace {
constexpr uint16_t kCountLimit = 10000;
}

RtResult CSmpnSubserverReportPeers::Encode(CRtMessageBlock& block) {
  CRtByteStreamMb os(block);
  os << m_type;
  if (!os.IsGood()) RtLogAssertFailed(__FILE__, __LINE__, "!ret");
  if (m_user_ids.size() > 0xFFFF) return RT_ERROR_FAILURE;
  os << uint16_t(m_user_ids.size());
  for (uint64_t id : m_user_ids) os << id;
  return os.IsGood() ? RT_OK : RT_ERROR_FAILURE;
}

RtResult CSmpnSubserverReportPeers::Decode(CRtMessageBlock& block) {
  CRtByteStreamMb is(block);
  uint16_t count = 0;
  is >> m_type >> count;
  if (!is.IsGood()) return RT_ERROR_FAILURE;
  if (!(count > 0 && count < kCountLimit)) {
    RtLogAssertFailed(__FILE__, __LINE__, "size > 0 && size < 10000");
    return RT_ERROR_OUT_OF_MEMORY;
  }
  // Checked before the list is allocated: a count of 1000 needs 8000 bytes in the block, or the
  // message is refused.
  if (uint64_t(count) * 8 > block.GetChainedLength()) return RT_ERROR_FAILURE;
  m_user_ids.assign(count, 0);
  for (uint64_t& id : m_user_ids) is >> id;
  return is.IsGood() ? RT_OK : RT_ERROR_FAILURE;
}
