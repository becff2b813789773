/*
 * Sends datagrams to one peer over a socket that belongs to a shared endpoint, and answers options
 * about that socket. The link to the endpoint is cut from either side: Close_i asks the endpoint
 * to remove this transport, while DetachFromEndpoint only forgets the endpoint. Sends hold
 * m_endpointMutex because they may come from the user's thread while the link is being cut. The
 * thread load counted by BindThread is given back once, by whichever side cuts the link first.
 */
#include "platform/network/RtTransportUdp.h"

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/network/RtBindThreadInfo.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtUdpEndpoint.h"
#include "platform/network/RtUtilities.h"

namespace {
// Equals the Linux limit on entries in one vectored send. At 16 bytes an entry on 64-bit systems,
// the array in SendOnEndpoint_l takes 16 KB of stack.
constexpr int kMaxIov = 1024;
// Used for the thread load accounting and as the answer to RT_OPT_TRANSPORT_TYPE.
constexpr int kConnectionTypeUdp = 2;
}  // namespace

CRtTransportUdp::CRtTransportUdp(CRtUdpEndpoint* aEndpoint, const CRtInetAddr& aPeer, bool aAccepted)
    : m_endpoint(aEndpoint), m_addrPeer(aPeer), m_bAccepted(aAccepted) {
  RT_LOG_DEBUG("CRtTransportUdp, fd=" << aEndpoint->GetHandle() << " this=" << static_cast<const void*>(this));
}

CRtTransportUdp::~CRtTransportUdp() {
  RT_LOG_DEBUG("~CRtTransportUdp this=" << static_cast<const void*>(this));
  Close_i(RT_OK);
}

RT_HANDLE CRtTransportUdp::GetHandle() const { return m_endpoint ? m_endpoint->GetHandle() : RT_INVALID_HANDLE; }

// Can be called repeatedly: the swap leaves m_endpoint null, so the destructor's call after an
// earlier close returns at once.
RtResult CRtTransportUdp::Close_i(RtResult) {
  CRtUdpEndpoint* endpoint = nullptr;
  {
    // Held only for the swap, which waits for a running send to finish. RemoveTransport below may
    // destroy this object, and with it the mutex, so the lock must be released by then.
    CRtMutexGuardT<CRtMutexThread> guard(m_endpointMutex);
    std::swap(endpoint, m_endpoint);
  }
  if (!endpoint) return RT_OK;
  // Has to come before RemoveTransport, after which no member may be touched.
  if (m_isLoadAdded) {
    m_isLoadAdded = false;
    CRtNetworkThreadManager::Instance()->DecreaseThreadLoad(endpoint->GetNetworkThread()->GetThreadId(),
                                                             kConnectionTypeUdp, true);
  }
  endpoint->RemoveTransport(m_addrPeer);  // may release the last reference on this transport
  return RT_OK;
}

// The endpoint's side of the separation: it does not call RemoveTransport, and a later Close_i
// finds nothing to do.
void CRtTransportUdp::DetachFromEndpoint() {
  // The thread whose load is reduced is known only through the endpoint, so this precedes clearing
  // the pointer.
  if (m_endpoint && m_isLoadAdded) {
    m_isLoadAdded = false;
    CRtNetworkThreadManager::Instance()->DecreaseThreadLoad(m_endpoint->GetNetworkThread()->GetThreadId(),
                                                             kConnectionTypeUdp, true);
  }
  CRtMutexGuardT<CRtMutexThread> guard(m_endpointMutex);
  m_endpoint = nullptr;
}

// The flag, priority and ack arguments have no effect on a datagram. The lock spans the whole
// send, so the endpoint cannot be unlinked halfway through.
RtResult CRtTransportUdp::SendData(CRtMessageBlock& aData, bool, bool aDestroy, int, bool) {
  CRtMutexGuardT<CRtMutexThread> guard(m_endpointMutex);
  return SendOnEndpoint_l(aData, aDestroy);
}

// Expects m_endpointMutex to be held. Whenever it returns an error, the chain is untouched and
// still the caller's, even with aDestroy.
RtResult CRtTransportUdp::SendOnEndpoint_l(CRtMessageBlock& aData, bool aDestroy) {
  if (!m_endpoint || m_endpoint->GetHandle() == RT_INVALID_HANDLE) {
    RT_LOG_WARN("CRtTransportUdp::SendData, socket is invalid. endpoint=" << static_cast<const void*>(m_endpoint)
                                                                          << " this=" << static_cast<const void*>(this));
    return RT_ERROR_NOT_INITIALIZED;
  }
  // Private to the call: a plain UDP transport is also sent on from its user's thread.
  iovec iov[kMaxIov];
  uint32_t total = 0;
  CRtMessageBlock* rest = nullptr;
  int count = aData.FillIov(iov, kMaxIov, total, rest);
  if (count == 0) {
    RT_ASSERTE(count > 0);
    return RT_OK;
  }
  // Declared outside the branch because iov[0] points into it until SendVTo returns.
  std::string flat;
  // With 1500 blocks the array covers just the first 1024, and sending those would cut the
  // datagram short. The chain is copied into one string instead and sent as a single entry.
  if (rest) {  // more blocks than entries: the datagram still goes out whole
    flat = aData.FlattenChained();
    iov[0].iov_base = flat.data();
    iov[0].iov_len = flat.size();
    total = static_cast<uint32_t>(flat.size());
    count = 1;
  }
  ssize_t sent;
  // A signal can interrupt the call before anything was sent, so it is simply repeated.
  do {
    sent = m_endpoint->GetSocket().SendVTo(iov, count, m_addrPeer);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) {
    // A datagram goes out whole or not at all, so partial here means that nothing was sent and the
    // same chain can be sent again later.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return RT_ERROR_PARTIAL_DATA;
    RT_LOG_WARN("CRtTransportUdp::SendData, SendVTo() failed! fillLen="
                << total << " iovNum=" << count << " addr=" << m_addrPeer.GetIpDisplayName()
                << " port=" << m_addrPeer.GetPort() << " errno=" << RtErrorText(errno)
                << " this=" << static_cast<const void*>(this));
    return RT_ERROR_NETWORK_SOCKET_ERROR;
  }
  CountSent(static_cast<uint32_t>(sent));
  if (aDestroy) aData.DestroyChained();
  return RT_OK;
}

// The socket is the endpoint's, so a new buffer size or TOS applies to every transport that shares
// it.
RtResult CRtTransportUdp::SetOption(uint32_t aCommand, void* aArg) {
  if (!m_endpoint) return RT_ERROR_NETWORK_UDP_LEFT_ENDPOINT;
  RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
  const CRtSocketDgram& socket = m_endpoint->GetSocket();
  switch (aCommand) {
    case RT_OPT_TRANSPORT_RECV_BUFFER_SIZE:
    case RT_OPT_TRANSPORT_SEND_BUFFER_SIZE: {
      bool receive = aCommand == RT_OPT_TRANSPORT_RECV_BUFFER_SIZE;
      int value = *static_cast<int32_t*>(aArg);
      if (socket.SetOption(SOL_SOCKET, receive ? SO_RCVBUF : SO_SNDBUF, &value, sizeof(value)) != 0) {
        RT_LOG_ERROR((receive ? "CRtTransportUdp::SetOption, SetOption(SO_RCVBUF) failed! err="
                              : "CRtTransportUdp::SetOption, SetOption(SO_SNDBUF) failed! err=")
                     << errno << " this=" << static_cast<const void*>(this));
        return RT_ERROR_NETWORK_SOCKET_ERROR;
      }
      return RT_OK;
    }
    case RT_OPT_TRANSPORT_TOS:
      return SetTos2Socket(socket.GetHandle(), *static_cast<int32_t*>(aArg));
    case RT_OPT_BIND_THREAD:
      return BindThread(static_cast<CRtBindThreadInfo*>(aArg));
    default:
      RT_LOG_WARN("CRtTransportUdp::SetOption, unknow aCommand=" << aCommand << " aArg=" << aArg
                                                                 << " this=" << static_cast<const void*>(this));
      return RT_ERROR_INVALID_ARG;
  }
}

// Does not move the transport: it must be called on the endpoint's network thread with that same
// thread as the target. Its effect is to count this transport in the thread's load, and a repeated
// call returns RT_OK without counting twice.
RtResult CRtTransportUdp::BindThread(CRtBindThreadInfo* aInfo) {
  CRtThread* thread = m_endpoint->GetNetworkThread();
  RT_ASSERTE_RETURN(CRtThreadManager::IsEqualCurrentThread( m_endpoint->GetNetworkThread()->GetThreadId()),
                    RT_ERROR_OUT_OF_MEMORY);
  RT_ASSERTE_RETURN(m_endpoint->GetNetworkThread()==aInfo->m_thread, RT_ERROR_OUT_OF_MEMORY);
  RT_ASSERTE_RETURN(!m_isLoadAdded, RT_OK);
  RtResult rv = CRtNetworkThreadManager::Instance()->IncreaseThreadLoad(thread->GetThreadId(), kConnectionTypeUdp, true);
  if (rv != RT_OK) {
    RT_LOG_ERROR("CRtTransportUdp::SetOption, RT_OPT_BIND_THREAD, IncreaseThreadLoad failed! threadid="
                 << static_cast<unsigned long>(thread->GetThreadId()) << " this=" << static_cast<const void*>(this));
    return rv;
  }
  // Set only after the increase succeeded, so closing never gives back load that was not added.
  m_isLoadAdded = true;
  return RT_OK;
}

RtResult CRtTransportUdp::GetOption(uint32_t aCommand, void* aArg) {
  if (!m_endpoint) return RT_ERROR_NETWORK_UDP_LEFT_ENDPOINT;
  RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
  const CRtSocketDgram& socket = m_endpoint->GetSocket();
  switch (aCommand) {
    // On Linux, FIONREAD on a UDP socket gives the size of the next waiting datagram, not the sum
    // of all of them.
    case RT_OPT_TRANSPORT_FIO_NREAD: {
      int pending = 0;
      if (::ioctl(socket.GetHandle(), FIONREAD, &pending) != 0) {
        RT_LOG_WARN("CRtTransportUdp::GetOption, (RT_OPT_TRANSPORT_FIO_NREAD) failed! err="
                    << errno << " this=" << static_cast<const void*>(this));
        return RT_ERROR_NETWORK_SOCKET_ERROR;
      }
      *static_cast<uint32_t*>(aArg) = static_cast<uint32_t>(pending);
      return RT_OK;
    }
    case RT_OPT_TRANSPORT_HANDLE:
      *static_cast<RT_HANDLE*>(aArg) = socket.GetHandle();
      return RT_OK;
    case RT_OPT_TRANSPORT_LOCAL_ADDR:
      *static_cast<CRtInetAddr*>(aArg) = m_endpoint->GetLocalAddr();
      return RT_OK;
    case RT_OPT_TRANSPORT_PEER_ADDR:
      *static_cast<CRtInetAddr*>(aArg) = m_addrPeer;
      return RT_OK;
    // The answer is given twice, in the bool and in the return code, so a false result also comes
    // back as an error.
    case RT_OPT_TRANSPORT_IS_ALIVE:
      *static_cast<bool*>(aArg) = socket.GetHandle() != RT_INVALID_HANDLE;
      return socket.GetHandle() != RT_INVALID_HANDLE ? RT_OK : RT_ERROR_NOT_INITIALIZED;
    case RT_OPT_TRANSPORT_TYPE:
      *static_cast<uint32_t*>(aArg) = kConnectionTypeUdp;
      return RT_OK;
    case RT_OPT_TRANSPORT_RECV_BUFFER_SIZE:
    case RT_OPT_TRANSPORT_SEND_BUFFER_SIZE: {
      bool receive = aCommand == RT_OPT_TRANSPORT_RECV_BUFFER_SIZE;
      int value = 0;
      socklen_t length = sizeof(value);
      // Linux doubles the size it is given for its own bookkeeping: after setting 65536, this
      // reads 131072 if the system limit allows it.
      if (socket.GetOption(SOL_SOCKET, receive ? SO_RCVBUF : SO_SNDBUF, &value, &length) != 0) {
        RT_LOG_ERROR((receive ? "CRtTransportUdp::GetOption, GetOption(SO_RCVBUF) failed! fd="
                              : "CRtTransportUdp::GetOption, GetOption(SO_SNDBUF) failed! fd=")
                     << socket.GetHandle() << " err=" << errno << " this=" << static_cast<const void*>(this));
        return RT_ERROR_NETWORK_SOCKET_ERROR;
      }
      *static_cast<int32_t*>(aArg) = value;
      return RT_OK;
    }
    // Writes a thread id, whereas SetOption takes a CRtBindThreadInfo for the same command.
    case RT_OPT_BIND_THREAD:
      *static_cast<RT_THREAD_ID*>(aArg) = m_endpoint->GetNetworkThread()->GetThreadId();
      return RT_OK;
    // Unlike SetOption, which rejects unknown commands, this passes them on to the base class.
    default:
      return CRtTransportBase::GetOption(aCommand, aArg);
  }
}
