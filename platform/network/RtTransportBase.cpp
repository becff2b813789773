/*
 * Holds the sink of a transport and decides whether it hears of the end, leaving the socket work
 * to Open_i and Close_i of the derived class. The first OpenWithSink opens, later ones swap the
 * sink. Disconnect closes in silence, while CloseAndNotify, which OnClose uses too, closes and
 * then reports the reason. Byte counters fed through CountReceived and CountSent become rates when
 * GetOption asks.
 */
#include "platform/network/RtTransportBase.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/network/RtLog.h"
#include "platform/network/RtUtilities.h"

CRtTransportBase::CRtTransportBase() : m_sendTime(RtGetTickCount()), m_recvTime(m_sendTime) {}

int CRtTransportBase::OnClose(RT_HANDLE aFd, MASK) {
  RT_LOG_DEBUG("CRtTransportBase::OnClose, fd=" << aFd << " sink=" << static_cast<const void*>(m_pSink)
                                                << " this=" << static_cast<const void*>(this));
  RT_ASSERTE(m_pSink);
  CloseAndNotify(RT_ERROR_NETWORK_SOCKET_ERROR);
  return 0;
}

void CRtTransportBase::CloseAndNotify(RtResult aReason) {
  Close_i(RT_OK);
  // Forgotten before it is told, so that the sink may release the transport in the callback.
  IRtTransportSink* sink = m_pSink;
  m_pSink = nullptr;
  if (sink) sink->OnDisconnect(aReason, this);
}

RtResult CRtTransportBase::OpenWithSink(IRtTransportSink* aSink) {
  RT_ASSERTE_RETURN(aSink, RT_ERROR_INVALID_ARG);
  bool first = m_pSink == nullptr;
  m_pSink = aSink;
  if (!first || GetHandle() == RT_INVALID_HANDLE) return RT_OK;  // a closed transport only takes the sink
  RtResult rv = Open_i();
  if (rv != RT_OK) {
    Close_i(RT_OK);
    // A failed open leaves no sink behind, so the caller learns of the failure from the result
    // alone and no OnDisconnect follows.
    m_pSink = nullptr;
  }
  return rv;
}

RtResult CRtTransportBase::Disconnect(RtResult aReason) {
  RtResult rv = Close_i(aReason);
  m_pSink = nullptr;
  return rv;
}

uint32_t CRtTransportBase::ReadRate(uint32_t& aCounter, uint64_t& aLastTime, uint32_t& aLastRate) {
  uint64_t now = RtGetTickCount();
  // A reading within 1000 ticks of the last returns 0 and keeps the counter, so those bytes go
  // into the next reading.
  if (now < aLastTime + 1000) return 0;
  uint32_t elapsed = static_cast<uint32_t>(now - aLastTime);
  uint32_t rate = elapsed == 0 ? 0 : static_cast<uint32_t>(aCounter * 1000u / elapsed);
  aCounter = 0;
  aLastTime = now;
  // 3000 bytes in 2000 ticks give a rate of 1500; with 1000 as the last rate the answer is (1000 +
  // 13500) / 10 = 1450. The plain 1500 is stored, so an answer blends just two readings. A last
  // rate of 0 counts as no history.
  uint32_t answer = aLastRate == 0 ? rate : (aLastRate + 9 * rate) / 10;
  aLastRate = rate;
  return answer;
}

RtResult CRtTransportBase::GetOption(uint32_t aCommand, void* aArg) {
  RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
  switch (aCommand) {
    case RT_OPT_TRANSPORT_RECV_RATE:
      *static_cast<uint32_t*>(aArg) = ReadRate(m_dwRecvBytes, m_recvTime, m_recvRate);
      return RT_OK;
    case RT_OPT_TRANSPORT_SEND_RATE:
      *static_cast<uint32_t*>(aArg) = ReadRate(m_dwSendBytes, m_sendTime, m_sendRate);
      return RT_OK;
    default:
      RT_LOG_WARN("CRtTransportBase::GetOption, unknow aCommand=" << aCommand << " aArg=" << aArg
                                                                  << " this=" << static_cast<const void*>(this));
      return RT_ERROR_INVALID_ARG;
  }
}

RtResult CRtTransportBase::SetTos2Socket(RT_HANDLE aHandle, int32_t aTos) {
  int current = 0;
  socklen_t length = sizeof(current);
  // A failed read is only logged; the set below is still tried and alone decides the result.
  if (::getsockopt(aHandle, IPPROTO_IP, IP_TOS, &current, &length) != 0) {
    RT_LOG_ERROR("CRtTransportBase::SetTos2Socket, GetOption(IP_TOS) failed! err=" << RtErrorText(errno)
                                                                                 << " this=" << static_cast<const void*>(this));
  }
  int wanted = aTos;
  if (::setsockopt(aHandle, IPPROTO_IP, IP_TOS, &wanted, sizeof(wanted)) != 0) {
    RT_LOG_ERROR("CRtTransportBase::SetTos2Socket, SetOption(IP_TOS) failed! err=" << RtErrorText(errno)
                                                                                 << " this=" << static_cast<const void*>(this));
    return RT_ERROR_NETWORK_SOCKET_ERROR;
  }
  return RT_OK;
}
