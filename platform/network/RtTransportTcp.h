#pragma once

#include <sys/uio.h>

#include <atomic>
#include <utility>

#include "platform/network/RtInetAddr.h"
#include "platform/network/RtSocketStream.h"
#include "platform/network/RtString.h"
#include "platform/network/RtTransportBase.h"

class CRtThread;

// The transport over one connected, non-blocking TCP socket, served by the reactor of one network
// thread. It buffers nothing: a write the socket does not take completely is handed back
// (RT_ERROR_PARTIAL_DATA) and OnSend follows once the socket is writable again.
class CRtTransportTcp : public CRtTransportBase {
 public:
  explicit CRtTransportTcp(CRtThread* aThread);

  RT_HANDLE GetHandle() const override { return m_SocketTcp.GetHandle(); }
  int OnInput(RT_HANDLE aFd) override;
  int OnOutput(RT_HANDLE aFd) override;

  RtResult SendData(CRtMessageBlock& aData, bool aFlag = true, bool aDestroy = false, int aPriority = 2,
                    bool aAck = true) override;
  using IRtTransport::SendData;
  RtResult SetOption(uint32_t aCommand, void* aArg) override;
  RtResult GetOption(uint32_t aCommand, void* aArg) override;

  // The creator places the connected socket's handle here.
  CRtSocketStream& GetPeer() { return m_SocketTcp; }
  // Bytes of this connection that were read from the socket before this transport served it (a
  // proxy's handshake read the destination's first bytes along with its reply). The sink gets
  // them first, in the first turn of the reactor after the open.
  void SetReadAhead(CRtString aBytes) { m_readAhead = std::move(aBytes); }
  CRtString TakeReadAhead() { return std::exchange(m_readAhead, CRtString()); }
  bool HasReadAhead() const { return !m_readAhead.empty(); }
  CRtThread* GetBindThread() const { return m_bindThread; }

 protected:
  ~CRtTransportTcp() override;
  RtResult Open_i() override;
  RtResult Close_i(RtResult aReason) override;

 private:
  RtResult RegisterHandler(IRtEventHandler::MASK aMask);
  // Registers for reading (until the peer's shutdown) and, when asked, for writing.
  RtResult WatchSocket(bool aWritable);
  int OnPeerShutdown();
  int Recv_i(char* aBuf, uint32_t aLen);
  void DeliverReadAhead();
  RtResult BindThread(class CRtBindThreadInfo* aInfo);
  bool FetchThreadBuffers();

  CRtThread* m_bindThread;
  iovec* m_pIovBuffer = nullptr;
  char* m_pRecvBuffer = nullptr;
  CRtSocketStream m_SocketTcp;
  bool m_bWriteBlocked = false;
  CRtInetAddr m_peerAddr;
  int32_t m_loadWeight = 0;
  CRtString m_readAhead;
  // Set through a thread proxy from the user's thread, before the open.
  std::atomic<bool> m_bReportPeerShutdown{false};
  bool m_bPeerShutdown = false;

  friend class CRtEventOnBindThread;
};
