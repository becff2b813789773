#include "platform/sdemp/CSdempPduModifyRequest.h"

#include <ctime>

#include "platform/network/RtLog.h"

namespace {
// The shortest wire form of an update: head, data type, action and an empty path.
constexpr uint32_t kMinUpdateLength = 11;
}  // namespace

CSdempPduModifyRequest::CSdempPduModifyRequest(CDempIncomingStreamChannelMgr* aChannels, unsigned char aType)
    : CSdempPdu(aType), m_incoming(aChannels) {}

CSdempPduModifyRequest::CSdempPduModifyRequest(uint16_t aTimeStamp, const SdempDataList& aUpdates,
                                               CDempOutgoingStreamChannelMgr* aChannels, unsigned char aType)
    : CSdempPdu(aType), time_stamp(aTimeStamp), updates(aUpdates), m_outgoing(aChannels) {}

CSdempPduPeerRequest::CSdempPduPeerRequest(const SdempDataList& aUpdates, CDempOutgoingStreamChannelMgr* aChannels)
    : CSdempPduModifyRequest(static_cast<uint16_t>(std::time(nullptr) & 0xFFFF), aUpdates, aChannels,
                             SDEMP_PDU_TYPE_PEER_REQUEST) {}

int CSdempPduModifyRequest::Encode(CRtMessageBlock& aBlock) {
  // The count field cannot say more than 65535.
  if (updates.size() > 0xFFFF) return RT_ERROR_FAILURE;
  SdempStream os(aBlock);
  os << m_type << time_stamp << static_cast<uint16_t>(updates.size());
  // Each chain is linked behind the one before it, so linking stays linear in the number of updates.
  CRtMessageBlock* first = nullptr;
  CRtMessageBlock* last = nullptr;
  int ret = RT_OK;
  for (const SdempDataPtr& update : updates) {
    CRtMessageBlock* chain = nullptr;
    if (!update->Serialize(chain, m_outgoing)) {
      ret = RT_ERROR_FAILURE;
      break;
    }
    if (last)
      last->Append(chain);
    else
      first = chain;
    last = chain;
  }
  if (first) aBlock.Append(first);
  if (ret != RT_OK) return ret;
  return os.IsGood() ? RT_OK : RT_ERROR_FAILURE;
}

int CSdempPduModifyRequest::Decode(CRtMessageBlock& aBlock) {
  SdempStream is(aBlock);
  uint8_t type = 0;
  uint16_t count = 0;
  is >> type >> time_stamp >> count;
  if (!is.IsGood()) return RT_ERROR_FAILURE;
  // Each update takes at least its head: a count the received bytes cannot hold is refused
  // before anything is reserved for it.
  if (static_cast<uint64_t>(count) * kMinUpdateLength > aBlock.GetChainedLength()) return RT_ERROR_FAILURE;
  updates.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    SdempDataPtr update(new SdempData);
    SdempStream reader(aBlock);
    // An update that was not read whole refuses the request, so none of it is applied.
    if (!update->Deserialize(reader, aBlock, m_incoming)) return RT_ERROR_FAILURE;
    updates.push_back(update);
  }
  return RT_OK;
}
