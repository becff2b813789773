/*
 * Moves bytes between one TCP socket and its sink, driven by the reactor of the thread in
 * m_bindThread. OnInput reads into a buffer of that thread and passes it up. SendData writes
 * straight to the socket until it takes no more, then sets m_bWriteBlocked; OnOutput clears it and
 * tells the sink to go on. Bytes in m_readAhead go up before anything newly read. BindThread takes
 * the socket off one reactor and posts an event that registers it on the other. Close_i ends the
 * binding along with the socket.
 */
#include "platform/network/RtTransportTcp.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/network/RtBindThreadInfo.h"
#include "platform/network/RtEventThread.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtReactorInterface.h"
#include "platform/network/RtSingleton.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtUtilities.h"

namespace {
constexpr uint32_t kTcpRecvBufferSize = 0x20000;
constexpr int kTcpMaxIov = 1024;
constexpr uint32_t kConnectionTypeTcp = 1;

CRtNetworkThreadManager* NetworkThreads() { return CRtSingletonT<CRtNetworkThreadManager>::Instance(); }
}  // namespace

// Runs on the thread a transport moved to: registers it there, then fires what the layers
// above queued for the new thread.
class CRtEventOnBindThread : public IRtEvent {
 public:
  CRtEventOnBindThread(CRtTransportTcp* aTransport, CRtEventThread* aWait, std::list<IRtEvent*> aEvents)
      : m_pTransport(aTransport), m_pWait(aWait), m_events(std::move(aEvents)) {}

  RtResult OnEventFire() override {
    // BindThread removed the handler with its masks, so both are asked for anew: a send that was
    // blocked before the move still needs its OnOutput, and bytes read ahead need a turn too.
    m_pTransport->RegisterHandler(IRtEventHandler::READ_MASK | IRtEventHandler::WRITE_MASK);
    // The list runs from back to front: events queued as A, B, C fire as C, B, A. They are run
    // directly, not by an event queue, so OnEventDone is called by hand.
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
      (*it)->OnEventFire();
      (*it)->OnEventDone();
    }
    m_events.clear();
    // Comes last, when the registration has been tried and the events have run; the object is
    // owned here, since BindThread cleared the caller's pointer.
    if (m_pWait) {
      m_pWait->Wait();
      delete m_pWait;
      m_pWait = nullptr;
    }
    return RT_OK;
  }

 private:
  CRtAutoPtr<CRtTransportTcp> m_pTransport;
  CRtEventThread* m_pWait;
  std::list<IRtEvent*> m_events;
};

CRtTransportTcp::CRtTransportTcp(CRtThread* aThread) : m_bindThread(aThread) {
  RT_LOG_DEBUG("CRtTransportTcp this=" << static_cast<const void*>(this));
  FetchThreadBuffers();
}

CRtTransportTcp::~CRtTransportTcp() {
  RT_LOG_DEBUG("~CRtTransportTcp this=" << static_cast<const void*>(this));
  // Done here because the base destructor could no longer reach this class's Close_i; after an
  // earlier close it returns at once.
  Close_i(RT_OK);
}

bool CRtTransportTcp::FetchThreadBuffers() {
  RT_ASSERTE_RETURN(m_bindThread, false);
  // The buffers are looked up by thread id, so BindThread has to fetch them again after it changes
  // m_bindThread.
  RtResult rv = NetworkThreads()->GetThreadBuffers(m_bindThread->GetThreadId(), m_pIovBuffer, m_pRecvBuffer);
  RT_ASSERTE(RT_SUCCEEDED(rv));
  return rv == RT_OK;
}

RtResult CRtTransportTcp::Open_i() {
  int32_t noDelay = 1;
  SetOption(RT_OPT_TRANSPORT_NODELAY, &noDelay);
  // A fresh connection is writable at once: that turn hands the bytes read ahead to the sink,
  // after the open has returned and even when nothing more comes from the socket.
  return RegisterHandler(m_readAhead.empty() ? READ_MASK : READ_MASK | WRITE_MASK);
}

RtResult CRtTransportTcp::RegisterHandler(IRtEventHandler::MASK aMask) {
  RT_ASSERTE_RETURN(m_bindThread && m_bindThread->GetReactor(), RT_ERROR_NOT_AVAILABLE);
  RtResult rv = m_bindThread->GetReactor()->RegisterHandler(this, aMask);
  // An already registered handler is a success too: WatchSocket calls this again with changed
  // masks for the same handler.
  if (rv == RT_OK || rv == RT_ERROR_FOUND) return RT_OK;
  RT_LOG_ERROR("CRtTransportTcp::RegisterHandler, RegisterHandler(" << static_cast<long>(aMask) << ") failed! rv="
                                                                    << rv << " this=" << static_cast<const void*>(this));
  return rv;
}

RtResult CRtTransportTcp::WatchSocket(bool aWritable) {
  // After the peer's end, reading is out: a blocked writer then leaves WRITE_MASK alone, and with
  // nothing blocked the mask is empty and the handler is removed.
  IRtEventHandler::MASK mask = (m_bPeerShutdown ? NULL_MASK : READ_MASK) | (aWritable ? WRITE_MASK : NULL_MASK);
  if (mask != NULL_MASK) return RegisterHandler(mask);
  // Nothing left to wait for; the socket stays open for the writes still to come.
  IRtReactor* reactor = m_bindThread ? m_bindThread->GetReactor() : nullptr;
  if (reactor) reactor->RemoveHandler(this, READ_MASK | WRITE_MASK);
  return RT_OK;
}

RtResult CRtTransportTcp::Close_i(RtResult) {
  // An invalid handle makes a repeated close do nothing, so the destructor may follow a Disconnect
  // or CloseAndNotify.
  if (m_SocketTcp.GetHandle() == RT_INVALID_HANDLE) return RT_OK;
  if (m_isLoadAdded) {
    m_isLoadAdded = false;
    if (m_bindThread) NetworkThreads()->DecreaseThreadLoad(m_bindThread->GetThreadId(), kConnectionTypeTcp, false);
  }
  // The reactor lets go before the socket is closed, since the system may give the descriptor
  // number to a new socket right after. The load above is returned first because that needs the
  // thread id, and the thread is forgotten here.
  if (m_bindThread) {
    if (IRtReactor* reactor = m_bindThread->GetReactor()) reactor->RemoveHandler(this, ALL_EVENTS_MASK);
    m_bindThread = nullptr;
  }
  m_SocketTcp.Close();
  return RT_OK;
}

// Answers the byte count, 0 at the peer's end of sending, -2 when nothing is there to read now and
// -1 on a real error, which is left in errno. A read broken off by a signal is repeated.
int CRtTransportTcp::Recv_i(char* aBuf, uint32_t aLen) {
  RT_ASSERTE(aBuf && aLen > 0);
  int received;
  do {
    received = m_SocketTcp.Recv(aBuf, aLen, 0);
  } while (received < 0 && errno == EINTR);
  if (received < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return -2;
    // Saved because the logging may change errno.
    int error = errno;
    RT_LOG_WARN("CRtTransportTcp::Recv_i, recv() failed! fd=" << m_SocketTcp.GetHandle() << " err="
                                                              << RtErrorText(error) << " this="
                                                              << static_cast<const void*>(this));
    errno = error;
    return -1;
  }
  if (received == 0) {
    RT_LOG_WARN("CRtTransportTcp::Recv_i, recv() 0! fd=" << m_SocketTcp.GetHandle()
                                                         << " this=" << static_cast<const void*>(this));
  }
  return received;
}

int CRtTransportTcp::OnPeerShutdown() {
  // Set before WatchSocket, which derives the read mask from it; m_bWriteBlocked is passed on so
  // that a blocked sender keeps its wakeup.
  m_bPeerShutdown = true;
  // The socket reads as ready for ever after the end: stop watching it for reading.
  WatchSocket(m_bWriteBlocked);
  CRtMessageBlock end(0u);
  if (m_pSink) m_pSink->OnReceive(end, this);
  return 0;
}

void CRtTransportTcp::DeliverReadAhead() {
  // The local string holds the bytes during the callback, as the DONT_DELETE block is built on its
  // memory.
  CRtString bytes = TakeReadAhead();
  CountReceived(static_cast<uint32_t>(bytes.size()));
  CRtMessageBlock block(static_cast<uint32_t>(bytes.size()), bytes.data(), CRtMessageBlock::DONT_DELETE,
                        static_cast<uint32_t>(bytes.size()));
  if (m_pSink) m_pSink->OnReceive(block, this);
}

int CRtTransportTcp::OnInput(RT_HANDLE) {
  if (!m_readAhead.empty()) {
    // What came before goes first; the socket stays readable for the next turn.
    DeliverReadAhead();
    return 0;
  }
  int received = Recv_i(m_pRecvBuffer, kTcpRecvBufferSize);
  // The peer's end is reported to the sink only on request; otherwise it gives the same -1 as a
  // read error.
  if (received == 0) return m_bReportPeerShutdown ? OnPeerShutdown() : -1;
  if (received < 0) return received;
  CountReceived(static_cast<uint32_t>(received));
  // Built on the thread's receive buffer, which the next read overwrites.
  CRtMessageBlock block(static_cast<uint32_t>(received), m_pRecvBuffer, CRtMessageBlock::DONT_DELETE,
                        static_cast<uint32_t>(received));
  if (m_pSink) m_pSink->OnReceive(block, this);
  return 0;
}

int CRtTransportTcp::OnOutput(RT_HANDLE) {
  if (m_SocketTcp.GetHandle() == RT_INVALID_HANDLE) return 0;
  // Noted first, because OnReceive below can run a SendData that blocks and sets the flag; such a
  // fresh block must not be reported as writable in this turn.
  const bool resumes = m_bWriteBlocked;
  if (!resumes && m_readAhead.empty()) return 0;
  // Dropped before the callbacks: a SendData made from them that blocks turns the write watch on
  // again, and dropping it afterwards would lose that wakeup.
  WatchSocket(false);
  // Bytes read ahead go before the sink hears it may write again.
  if (!m_readAhead.empty()) DeliverReadAhead();
  if (!resumes || m_SocketTcp.GetHandle() == RT_INVALID_HANDLE) return 0;
  // Cleared before OnSend, since SendData refuses everything while it is set.
  m_bWriteBlocked = false;
  if (m_pSink) m_pSink->OnSend(this);
  return 0;
}

RtResult CRtTransportTcp::SendData(CRtMessageBlock& aData, bool, bool aDestroy, int, bool) {
  if (m_SocketTcp.GetHandle() == RT_INVALID_HANDLE) return RT_ERROR_NOT_AVAILABLE;
  // Nothing is tried while an earlier send waits for OnOutput, which keeps the bytes in order; the
  // chain stays untouched.
  if (m_bWriteBlocked) return RT_ERROR_PARTIAL_DATA;

  uint32_t written = 0;
  bool blocked = false;
  for (CRtMessageBlock* current = &aData; current && !blocked;) {
    uint32_t total = 0;
    CRtMessageBlock* rest = nullptr;
    // A chain with more than kTcpMaxIov pieces takes several rounds: total is what this round
    // offers and rest is where the next one starts, null ending the loop.
    int count = current->FillIov(m_pIovBuffer, kTcpMaxIov, total, rest);
    if (count == 0) break;
    int sent;
    do {
      sent = m_SocketTcp.SendV(m_pIovBuffer, count);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        RT_LOG_WARN("CRtTransportTcp::SendData, sendv failed!"
                    << ", fd=" << m_SocketTcp.GetHandle() << ", err=" << RtErrorText(errno) << ", rv=" << sent
                    << ", fillLen=" << total << " this=" << static_cast<const void*>(this));
        return RT_ERROR_NETWORK_SOCKET_ERROR;
      }
      blocked = true;
      break;
    }
    written += static_cast<uint32_t>(sent);
    CountSent(static_cast<uint32_t>(sent));
    // A short write means the socket takes no more for now. With 5000 bytes offered and 3000
    // taken, the chain is advanced by 3000 below and the caller keeps the last 2000 for after
    // OnSend.
    if (static_cast<uint32_t>(sent) < total) {
      blocked = true;
      break;
    }
    current = rest;
  }
  if (!blocked) {
    if (aDestroy) aData.DestroyChained();
    return RT_OK;
  }
  // Flag and write watch go together: without both, OnOutput would not come to call OnSend.
  m_bWriteBlocked = true;
  WatchSocket(true);
  aData.AdvanceChainedReadPtr(written);
  return RT_ERROR_PARTIAL_DATA;
}

RtResult CRtTransportTcp::SetOption(uint32_t aCommand, void* aArg) {
  RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
  switch (aCommand) {
    case RT_OPT_TRANSPORT_HANDLE: {
      RT_HANDLE handle = *static_cast<RT_HANDLE*>(aArg);
      RT_ASSERTE_RETURN(handle == RT_INVALID_HANDLE, RT_ERROR_INVALID_ARG);
      m_SocketTcp.SetHandle(RT_INVALID_HANDLE);
      return RT_OK;
    }
    case RT_OPT_TRANSPORT_PEER_ADDR:
      m_peerAddr = *static_cast<CRtInetAddr*>(aArg);
      return RT_OK;
    case RT_OPT_TRANSPORT_KEEPALIVE: {
      uint32_t value = *static_cast<uint32_t*>(aArg);
      // Any value but 0 switches keepalive on; the number itself is not passed to the socket.
      int on = value != 0 ? 1 : 0;
      if (m_SocketTcp.SetOption(SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on)) != 0) {
        RT_LOG_ERROR("CRtTransportTcp::SetOption, SetOption(SO_KEEPALIVE) failed! dwTime="
                     << value << " err=" << errno << " this=" << static_cast<const void*>(this));
        return RT_ERROR_NETWORK_SOCKET_ERROR;
      }
      return RT_OK;
    }
    case RT_OPT_TRANSPORT_RECV_BUFFER_SIZE:
    case RT_OPT_TRANSPORT_SEND_BUFFER_SIZE:
    case RT_OPT_TRANSPORT_IGNORED:
    case RT_OPT_TRANSPORT_VOIP_SOCKET:  // background servicing of the device has no counterpart here
      return RT_OK;
    case RT_OPT_TRANSPORT_TOS:
      return SetTos2Socket(m_SocketTcp.GetHandle(), *static_cast<int32_t*>(aArg));
    case RT_OPT_TRANSPORT_NODELAY: {
      int value = *static_cast<int32_t*>(aArg);
      if (m_SocketTcp.SetOption(IPPROTO_TCP, TCP_NODELAY, &value, sizeof(value)) != 0) {
        RT_LOG_ERROR("CRtTransportTcp::SetOption, SetOption(TCP_NODELAY) failed! err=" << errno);
        return -1;
      }
      return RT_OK;
    }
    case RT_OPT_BIND_THREAD:
      return BindThread(static_cast<CRtBindThreadInfo*>(aArg));
    case RT_OPT_TRANSPORT_REPORT_PEER_SHUTDOWN:
      m_bReportPeerShutdown = *static_cast<bool*>(aArg);
      return RT_OK;
    default:
      RT_LOG_WARN("CRtTransportTcp::SetOption, unknow aCommand=" << aCommand << " aArg=" << aArg
                                                                 << " this=" << static_cast<const void*>(this));
      return RT_ERROR_INVALID_ARG;
  }
}

RtResult CRtTransportTcp::GetOption(uint32_t aCommand, void* aArg) {
  RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
  switch (aCommand) {
    case RT_OPT_TRANSPORT_FIO_NREAD: {
      int pending = 0;
      if (::ioctl(m_SocketTcp.GetHandle(), FIONREAD, &pending) != 0) {
        RT_LOG_WARN("CRtTransportTcp::GetOption, (RT_OPT_TRANSPORT_FIO_NREAD) failed! err="
                    << errno << " this=" << static_cast<const void*>(this));
        return RT_ERROR_NETWORK_SOCKET_ERROR;
      }
      *static_cast<uint32_t*>(aArg) = static_cast<uint32_t>(pending);
      return RT_OK;
    }
    case RT_OPT_TRANSPORT_HANDLE:
      *static_cast<RT_HANDLE*>(aArg) = m_SocketTcp.GetHandle();
      return RT_OK;
    case RT_OPT_TRANSPORT_LOCAL_ADDR:
      if (m_SocketTcp.GetLocalAddr(*static_cast<CRtInetAddr*>(aArg)) != 0) {
        RT_LOG_WARN("CRtTransportTcp::GetOption, (RT_OPT_TRANSPORT_LOCAL_ADDR) failed! err="
                    << errno << " this=" << static_cast<const void*>(this));
        return RT_ERROR_NETWORK_SOCKET_ERROR;
      }
      return RT_OK;
    case RT_OPT_TRANSPORT_PEER_ADDR:
      // An address given through SetOption wins over the one the socket knows; port 0 means none
      // was given.
      if (m_peerAddr.GetPort() != 0) {
        *static_cast<CRtInetAddr*>(aArg) = m_peerAddr;
        return RT_OK;
      }
      if (m_SocketTcp.GetRemoteAddr(*static_cast<CRtInetAddr*>(aArg)) != 0) {
        RT_LOG_WARN("CRtTransportTcp::GetOption, (RT_OPT_TRANSPORT_PEER_ADDR) failed! err="
                    << errno << " this=" << static_cast<const void*>(this));
        return RT_ERROR_NETWORK_SOCKET_ERROR;
      }
      return RT_OK;
    case RT_OPT_TRANSPORT_IS_ALIVE: {
      bool& alive = *static_cast<bool*>(aArg);
      if (m_SocketTcp.GetHandle() == RT_INVALID_HANDLE) {
        alive = false;
        return RT_ERROR_NOT_INITIALIZED;
      }
      char byte;
      // Peeks without taking the byte or waiting. Waiting data gives 1 and an idle open connection
      // EAGAIN, both alive; 0, the peer's end, and other errors are not.
      ssize_t peeked = ::recv(m_SocketTcp.GetHandle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
      alive = peeked > 0 || (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
      return RT_OK;
    }
    case RT_OPT_TRANSPORT_TYPE:
      *static_cast<uint32_t*>(aArg) = kConnectionTypeTcp;
      return RT_OK;
    case RT_OPT_TRANSPORT_RECV_BUFFER_SIZE:
    case RT_OPT_TRANSPORT_SEND_BUFFER_SIZE: {
      int value = 0;
      socklen_t length = sizeof(value);
      int option = aCommand == RT_OPT_TRANSPORT_RECV_BUFFER_SIZE ? SO_RCVBUF : SO_SNDBUF;
      if (m_SocketTcp.GetOption(SOL_SOCKET, option, &value, &length) != 0) return RT_ERROR_NETWORK_SOCKET_ERROR;
      *static_cast<int32_t*>(aArg) = value;
      return RT_OK;
    }
    case RT_OPT_BIND_THREAD:
      *static_cast<RT_THREAD_ID*>(aArg) = m_bindThread ? m_bindThread->GetThreadId() : RT_THREAD_ID{};
      return RT_OK;
    case RT_OPT_TRANSPORT_REPORT_PEER_SHUTDOWN:
      *static_cast<bool*>(aArg) = m_bReportPeerShutdown;
      return RT_OK;
    default:
      return CRtTransportBase::GetOption(aCommand, aArg);
  }
}

RtResult CRtTransportTcp::BindThread(CRtBindThreadInfo* aInfo) {
  if (m_SocketTcp.GetHandle() == RT_INVALID_HANDLE || !m_bindThread) {
    RT_LOG_WARN("CRtTransportTcp::SetOption, RT_OPT_BIND_THREAD, invalid fd!"
                << " this=" << static_cast<const void*>(this));
    return RT_ERROR_NOT_AVAILABLE;
  }
  // The move has to start on the thread that serves the socket now, so that it does not run beside
  // a reactor callback.
  RT_ASSERTE_RETURN(CRtThreadManager::IsEqualCurrentThread( m_bindThread->GetThreadId()), RT_ERROR_OUT_OF_MEMORY);
  RT_ASSERTE_RETURN(aInfo->m_thread, RT_ERROR_INVALID_ARG);
  // A transport already counted on the wanted thread is done. One not yet counted goes on even for
  // its own thread, to have its load booked.
  RT_ASSERTE_RETURN(!(m_isLoadAdded && m_bindThread==aInfo->m_thread), RT_OK);

  // The new thread is charged before the old one is relieved, so a failure here leaves the
  // transport and its load as they were.
  RtResult rv = NetworkThreads()->IncreaseThreadLoad(aInfo->m_thread->GetThreadId(), kConnectionTypeTcp, false);
  if (rv != RT_OK) {
    RT_LOG_ERROR("CRtTransportTcp::SetOption, RT_OPT_BIND_THREAD, IncreaseThreadLoad failed! threadid="
                 << static_cast<unsigned long>(aInfo->m_thread->GetThreadId())
                 << " this=" << static_cast<const void*>(this));
    return rv;
  }
  if (m_isLoadAdded) NetworkThreads()->DecreaseThreadLoad(m_bindThread->GetThreadId(), kConnectionTypeTcp, false);
  m_isLoadAdded = true;
  m_loadWeight = aInfo->m_weight;
  // Without a move the events and the wait object stay with the caller.
  if (aInfo->m_thread == m_bindThread) return RT_OK;

  // From here until the event has run on the new thread, no reactor serves the socket.
  m_bindThread->GetReactor()->RemoveHandler(this, ALL_EVENTS_MASK);
  m_bindThread = aInfo->m_thread;
  FetchThreadBuffers();
  auto* event = new CRtEventOnBindThread(this, aInfo->m_pEvent, std::move(aInfo->m_events));
  // The new event now holds both the queued events and the wait object; a moved-from list has no
  // guaranteed content, so it is emptied.
  aInfo->m_events.clear();
  aInfo->m_pEvent = nullptr;
  // The result tells only of the posting; registration follows later on the new thread, and its
  // failure is not reported here.
  return m_bindThread->GetEventQueue()->PostEvent(event);
}
