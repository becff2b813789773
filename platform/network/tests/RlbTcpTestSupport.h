/*
 * Lets a test speak the protocol by hand on a raw socket while the connection under test reports
 * to RecordingUser. Bytes and DataBytes build what the peer sends, and the read helpers take the
 * answers apart. RecordingUser holds one reference for each transport in its list, and whoever
 * removes the transport from the list drops that reference. Callbacks record under the signal's
 * lock, which is also what a waiting test checks its condition under.
 */
#pragma once
// What the reliable-TCP tests share: PDU bytes as a peer writes them, raw loopback sockets that
// play the other side, and a user that records what its connection reports.

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <string>
#include <vector>

#include "LoopbackPeer.h"
#include "MessageBlockText.h"
#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtConnRlbTcpPdu.h"
#include "platform/network/RtConnRlbTcpPduData.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtTransportInterface.h"

inline std::string Bytes(const CRtConnRlbTcpPduBase& aPdu) {
  CRtMessageBlock* encoded = aPdu.EncodeToBlock();
  std::string bytes = encoded->FlattenChained();
  // Flattening copies the bytes out, so the encoded chain can be destroyed before returning.
  encoded->DestroyChained();
  return bytes;
}

inline std::string DataBytes(uint8_t aType, uint16_t aAck, const std::string& aPayload) {
  CRtConnRlbTcpPduData pdu(aType, NewChain(aPayload), static_cast<uint32_t>(aPayload.size()));
  // The acknowledge number has to be in place before encoding, which turns the fields into bytes.
  pdu.m_wAck = aAck;
  CRtMessageBlock* encoded = pdu.EncodeToBlock();
  std::string bytes = encoded->FlattenChained();
  encoded->DestroyChained();
  return bytes;
}

// Lowest byte first: 01 02 03 04 gives 0x04030201. The uint8_t casts keep a char of 0x80 or above
// from being sign-extended over the higher bytes. The caller makes sure that four bytes exist from
// aAt on.
inline uint32_t ReadU32(const std::string& aBytes, size_t aAt) {
  return uint32_t(uint8_t(aBytes[aAt])) | uint32_t(uint8_t(aBytes[aAt + 1])) << 8 |
         uint32_t(uint8_t(aBytes[aAt + 2])) << 16 | uint32_t(uint8_t(aBytes[aAt + 3])) << 24;
}
inline uint16_t ReadU16(const std::string& aBytes, size_t aAt) {
  return uint16_t(uint8_t(aBytes[aAt]) | uint8_t(aBytes[aAt + 1]) << 8);
}

// Reads give up after a bound instead of hanging the test.
inline void BoundReads(int aFd) {
  timeval bound{5, 0};
  ::setsockopt(aFd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
}

// Accepts one connection on a listening LoopbackPeer, or -1 after the bound.
inline int AcceptOne(LoopbackPeer& aListener, int aBoundMs = 5000) {
  pollfd wanted{aListener.Fd(), POLLIN, 0};
  if (::poll(&wanted, 1, aBoundMs) != 1) return -1;
  int fd = ::accept(aListener.Fd(), nullptr, nullptr);
  if (fd >= 0) BoundReads(fd);
  return fd;
}

// True when the peer has closed (or reset) the socket within the bound.
inline bool ClosedByPeer(int aFd) {
  // Data still queued is read and dropped until the end of the stream shows. A receive timeout
  // also returns a negative count, but with another errno, and so yields false; without BoundReads
  // on the socket this could wait forever.
  char byte;
  for (;;) {
    ssize_t n = ::recv(aFd, &byte, 1, 0);
    if (n == 0) return true;
    if (n < 0) return errno == ECONNRESET;
  }
}

inline std::string ReadExactly(int aFd, size_t aCount) {
  std::string bytes;
  char chunk[65536];
  while (bytes.size() < aCount) {
    ssize_t n = ::recv(aFd, chunk, std::min(sizeof(chunk), aCount - bytes.size()), 0);
    // A close, an error or a timeout ends the loop early, so a short result is how the caller
    // learns of it.
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  return bytes;
}

inline bool WriteAll(int aFd, const std::string& aBytes) {
  size_t sent = 0;
  while (sent < aBytes.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return instead of a SIGPIPE that would end the test process.
    ssize_t n = ::send(aFd, aBytes.data() + sent, aBytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// The user of a connection: keeps the transport it is given and records what it hears.
class RecordingUser : public IRtAcceptorConnectorSink, public IRtTransportSink {
 public:
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) override {
    if (aReason == RT_OK && aTrpt) {
      // The reference and the sink come before the notification: a test woken by it may use the
      // transport at once.
      aTrpt->AddReference();
      aTrpt->OpenWithSink(this);
    }
    m_signal.Notify([&] {
      m_connectReasons.push_back(aReason);
      if (aReason == RT_OK) m_transports.push_back(aTrpt);
    });
  }
  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrpt) override {
    std::string message = aData.FlattenChained();
    m_signal.Notify([&] {
      m_messages.push_back(message);
      m_receivedBytes += message.size();
    });
    // This comes after Notify has returned, because Forget locks the same mutex, which is not
    // recursive.
    if (m_closeOnReceive) Release(aTrpt);
  }
  void OnSend(IRtTransport*) override {
    m_signal.Notify([&] { ++m_onSends; });
  }
  void OnDisconnect(RtResult aReason, IRtTransport* aTrpt) override {
    m_signal.Notify([&] { m_disconnectReasons.push_back(aReason); });
    // If Release or ReleaseAll took the transport off the list first, Forget returns false and the
    // reference is not dropped twice.
    if (Forget(aTrpt)) aTrpt->ReleaseReference();
  }

  // Closes and lets go of a transport, on its thread.
  void Release(IRtTransport* aTrpt) {
    if (!Forget(aTrpt)) return;
    aTrpt->Disconnect(RT_OK);
    aTrpt->ReleaseReference();
  }
  void ReleaseAll() {
    std::vector<IRtTransport*> transports;
    {
      std::lock_guard<std::mutex> lock(m_signal.Mutex());
      // Emptying the list under the lock makes this call the only owner of the references.
      // Disconnect then runs without the lock, so a callback that records something cannot
      // deadlock.
      transports.swap(m_transports);
    }
    for (IRtTransport* transport : transports) {
      transport->Disconnect(RT_OK);
      transport->ReleaseReference();
    }
  }
  // Adds no reference: the pointer is good only as long as the list's own reference lasts.
  IRtTransport* Transport(size_t aIndex = 0) {
    std::lock_guard<std::mutex> lock(m_signal.Mutex());
    return aIndex < m_transports.size() ? m_transports[aIndex] : nullptr;
  }

  // Hold this signal's lock, or be inside a WaitFor condition, to read the recorded lists and
  // counters while callbacks may still run.
  Signal m_signal;
  std::vector<RtResult> m_connectReasons;
  std::vector<RtResult> m_disconnectReasons;
  std::vector<IRtTransport*> m_transports;
  std::vector<std::string> m_messages;
  size_t m_receivedBytes = 0;
  int m_onSends = 0;
  bool m_closeOnReceive = false;

 private:
  bool Forget(IRtTransport* aTrpt) {
    std::lock_guard<std::mutex> lock(m_signal.Mutex());
    for (auto it = m_transports.begin(); it != m_transports.end(); ++it) {
      if (*it != aTrpt) continue;
      m_transports.erase(it);
      return true;
    }
    return false;
  }
};
