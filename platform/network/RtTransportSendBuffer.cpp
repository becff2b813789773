/*
 * Queues sends in order and frees the chains still waiting when it is destroyed.
 */
#include "platform/network/RtTransportSendBuffer.h"

#include "platform/network/RtMessageBlock.h"

CRtTransportSendBuffer::~CRtTransportSendBuffer() {
  for (Entry& entry : m_entries) {
    if (entry.m_pData) entry.m_pData->DestroyChained();
  }
}

void CRtTransportSendBuffer::Push(const Entry& aEntry) {
  m_entries.push_back(aEntry);
  // The atomic counter follows the deque, so IsEmpty can be answered on another thread without
  // touching the deque.
  ++m_size;
}

void CRtTransportSendBuffer::PopFront() {
  m_entries.pop_front();
  --m_size;
}
