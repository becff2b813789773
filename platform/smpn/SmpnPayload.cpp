/*
 * Owns at most one payload chain, destroying the old one before it takes another; a null or empty
 * source leaves the pointer null, so Get also tells whether there is a payload.
 */
#include "platform/smpn/SmpnPayload.h"

#include "platform/network/RtMessageBlock.h"

CSmpnPayload::~CSmpnPayload() {
  if (m_chain) m_chain->DestroyChained();
}

void CSmpnPayload::Keep(const CRtMessageBlock* chain) {
  if (m_chain) m_chain->DestroyChained();
  m_chain = chain && chain->GetChainedLength() ? chain->DuplicateChained() : nullptr;
}

void CSmpnPayload::LinkBehind(CRtMessageBlock& header) const {
  if (m_chain) header.Append(m_chain);
}

void CSmpnPayload::TakeRest(CRtMessageBlock& received) {
  if (m_chain) m_chain->DestroyChained();
  m_chain = received.GetChainedLength() ? received.Disjoint(0) : nullptr;
}
