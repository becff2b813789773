#pragma once
// Helpers of the data exchange's tests: updates, chains and a PDU round trip.

#include <string>

#include "platform/network/RtMessageBlock.h"
#include "platform/sdemp/SdempData.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/smpn/ISmpnPeer.h"

inline CRtMessageBlock* NewChain(const std::string& aBytes) {
  CRtMessageBlock block(static_cast<uint32_t>(aBytes.size()));
  block.Write(aBytes.data(), static_cast<uint32_t>(aBytes.size()));
  return block.DuplicateChained();
}

inline std::string Bytes(const CRtMessageBlock* aChain) { return aChain ? aChain->FlattenChained() : std::string(); }

inline SdempDataPtr MakeUpdate(uint8_t aType, uint8_t aAction, const std::string& aPath,
                               const std::string& aBlock = std::string(), bool aWithBlock = false) {
  SdempDataPtr update(new SdempData);
  update->data_type = aType;
  update->action = aAction;
  update->path = aPath;
  if (aWithBlock || !aBlock.empty()) update->param_bs = NewChain(aBlock);
  return update;
}

// The wire form of an update; empty when it cannot be written.
inline std::string Serialized(SdempData& aUpdate, class CDempOutgoingStreamChannelMgr* aMgr = nullptr) {
  CRtMessageBlock* chain = nullptr;
  if (!aUpdate.Serialize(chain, aMgr)) return {};
  std::string bytes = Bytes(chain);
  chain->DestroyChained();
  return bytes;
}

// Reads one update back from bytes; null when the reader refuses them.
inline SdempDataPtr Deserialized(const std::string& aBytes, class CDempIncomingStreamChannelMgr* aMgr = nullptr) {
  CRtMessageBlock* chain = NewChain(aBytes);
  SdempDataPtr update(new SdempData);
  CRtByteStreamT<CRtMessageBlock> is(*chain);
  const bool ok = update->Deserialize(is, *chain, aMgr);
  chain->DestroyChained();
  return ok ? update : SdempDataPtr();
}

// Hands the encoded PDU to the peer link as received data.
template <class Pdu>
void Deliver(ISmpnPeerSink& aPeer, Pdu aPdu) {
  CRtMessageBlock block(aPdu.GetLength());
  aPdu.Encode(block);
  CRtMessageBlock* chain = block.DuplicateChained();
  if (CRtMessageBlock* linked = block.Disjoint(block.GetTopLevelLength())) linked->DestroyChained();
  aPeer.OnPeerData(*chain);
  chain->DestroyChained();
}
