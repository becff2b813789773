/*
 * Drives a SOCKS client handshake as a small state machine. Connect stores the destination in wire
 * form and starts a TCP connection to the proxy; once that stands, StartNewRequest sends the first
 * request, and OnReceive collects each reply, judges it and asks for the next request. SOCKS4
 * needs one exchange, SOCKS5 two or three depending on credentials and on the method the proxy
 * picks. Failures after Connect go through Fail, which resets everything before telling the owner.
 * SetProxyInfo must come before each Connect, because CancelConnect drops the proxy info.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtConnectorInternal.h"
#include "platform/network/RtConnectorTcpT.h"
#include "platform/network/RtHttpProxyInfo.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtTransportInterface.h"

// Opens a tunnel through a SOCKS4 or SOCKS5 proxy: a TCP connection to the proxy, then the
// handshake; the owner gets the connected transport to the proxy, now carrying the tunnel.
template <class UpperType, class TrptType, class SockType>
class CRtConnectorSocksProxyT : public IRtConnectorInternal, public IRtTransportSink {
 public:
  // From NEGOTIATE to CONNECT, the state names the reply being awaited, not the request to send
  // next. AUTHENTICATE also covers the method reply when no credentials were offered. Only
  // CancelConnect leads back to IDLE, so it has to run before the connector is used again, even
  // after a success.
  enum { STATE_IDLE = 0, STATE_NEGOTIATE = 1, STATE_AUTHENTICATE = 2, STATE_CONNECT = 3, STATE_SUCCESS = 4 };

  explicit CRtConnectorSocksProxyT(UpperType* aUpper) : m_pUpper(aUpper), m_TcpConnector(this) {}
  ~CRtConnectorSocksProxyT() override { CancelConnect(); }

  void SetProxyInfo(CRtHttpProxyInfo* aProxyInfo) {
    RT_ASSERTE(aProxyInfo);
    m_pProxyInfo = aProxyInfo;
    RT_ASSERTE(!m_pProxyInfo.Get() || m_pProxyInfo->GetProxyType() == CRtHttpProxyInfo::SOCK4_PROXY || m_pProxyInfo->GetProxyType() == CRtHttpProxyInfo::SOCK5_PROXY);
  }

  int Connect(const CRtInetAddr& aAddr, CRtInetAddr* = nullptr) override {
    RT_ASSERTE(m_State == STATE_IDLE);
    RT_ASSERTE_RETURN(!m_pTransport.Get(), -1);
    RT_ASSERTE_RETURN(m_pProxyInfo.Get(), -1);
    // The requests carry an address: a destination known only by name cannot be named, and
    // SOCKS4 knows IPv4 addresses alone.
    if (!aAddr.IsResolved() || (aAddr.IsIpv6() && IsSocks4())) {
      RT_LOG_WARN("CRtConnectorSocksProxyT::Connect, destination has no address the proxy can take. addr="
                  << aAddr.GetIpDisplayName() << " this=" << static_cast<const void*>(this));
      return -1;
    }
    // Address and port are kept in network byte order, since StartNewRequest copies their bytes
    // straight into the request. Port 443, for example, goes out as 01 BB.
    m_dwPeerAddr = aAddr.IsIpv6() ? 0 : aAddr.GetIpAddrInNetworkOrder();
    m_peerAddr6.clear();
    if (aAddr.IsIpv6()) {
      const auto* address6 = reinterpret_cast<const sockaddr_in6*>(aAddr.GetPtr());
      m_peerAddr6.assign(reinterpret_cast<const char*>(&address6->sin6_addr), sizeof(address6->sin6_addr));
    }
    m_wPeerPort = htons(aAddr.GetPort());
    m_addrProxy = CRtInetAddr(m_pProxyInfo->GetHostName().c_str(), m_pProxyInfo->GetPort());
    return m_TcpConnector.Connect(m_addrProxy, nullptr);
  }

  // Brings the connector back to idle from any state, and may be repeated. Clearing m_reply
  // matters: bytes left from a broken handshake would otherwise be judged as the start of the next
  // proxy's reply.
  int CancelConnect() override {
    m_TcpConnector.CancelConnect();
    if (m_pTransport.Get()) m_pTransport->Disconnect(RT_OK);
    m_pTransport = nullptr;
    m_pProxyInfo = nullptr;
    m_reply.clear();
    m_State = STATE_IDLE;
    return 0;
  }

  // The TCP connection to the proxy.
  int OnConnectIndication(RtResult aReason, TrptType* aTrpt, IRtConnectorInternal* aId) {
    // The state is still idle when the TCP connection stands, and that is what makes
    // StartNewRequest choose the opening request.
    RT_ASSERTE(m_State == STATE_IDLE);
    RT_ASSERTE(&m_TcpConnector == aId);
    m_pTransport = aTrpt;
    RtResult rv = aReason;
    if (rv == RT_OK) {
      RT_ASSERTE(m_pTransport.Get());
      rv = m_pTransport.Get() ? m_pTransport->OpenWithSink(this) : RT_ERROR_NOT_AVAILABLE;
      if (rv == RT_OK) rv = StartNewRequest();
      if (rv == RT_OK) return 0;
    }
    // Reached when the TCP connect, attaching the sink or sending the first request failed.
    Fail(rv);
    return 0;
  }

  void OnReceive(CRtMessageBlock& aData, IRtTransport*) override {
    // A reply may come in pieces; it is judged once it is complete.
    m_reply += aData.FlattenChained();
    // Example: an IPv4 reply to a SOCKS5 connect takes 10 bytes. If 6 arrive first they stay in
    // m_reply, and the verdict waits for the other 4.
    size_t needed = ReplyLength();
    if (needed == 0 || m_reply.size() < needed) return;
    const unsigned char* buf = reinterpret_cast<const unsigned char*>(m_reply.data());
    bool passed = false;
    const char* failure = nullptr;
    switch (m_State) {
      case STATE_NEGOTIATE:
        // Both methods were offered: the proxy picks the password or none.
        passed = buf[0] == 0x05 && (buf[1] == 0x02 || buf[1] == 0x00);
        failure = "CRtConnectorSocksProxyT::OnReceive, fail4, len=";
        // Method 0 means no password is wanted. Moving on to AUTHENTICATE makes StartNewRequest
        // skip the credentials and send the connect request next.
        if (passed && buf[1] == 0x00) m_State = STATE_AUTHENTICATE;
        break;
      case STATE_AUTHENTICATE:
        // Two different replies are judged here: the answer to the password, and the method choice
        // when only "no authentication" was offered. Their first bytes differ (1 and 5), so only
        // the second is tested; zero means go ahead in both.
        passed = buf[1] == 0x00;
        failure = "CRtConnectorSocksProxyT::OnReceive, fail1, len=";
        break;
      case STATE_CONNECT:
        if (IsSocks4()) {
          // A SOCKS4 reply starts with a zero byte, and 90 is the code for a granted request.
          passed = buf[0] == 0x00 && buf[1] == 90;
          failure = "CRtConnectorSocksProxyT::OnReceive, fail2, len=";
        } else {
          passed = buf[0] == 0x05 && buf[1] == 0x00;
          failure = "CRtConnectorSocksProxyT::OnReceive, fail3, len=";
        }
        break;
      default:
        RT_ASSERTE(m_State == STATE_SUCCESS);
        passed = true;
    }
    if (!passed) {
      RT_LOG_ERROR(failure << static_cast<uint32_t>(m_reply.size()) << " buf[0]=" << static_cast<int>(buf[0])
                           << " buf[1]=" << static_cast<int>(buf[1]) << " this=" << static_cast<const void*>(this));
      Fail(RT_ERROR_NETWORK_SOCKET_ERROR);
      return;
    }
    // Removes only the judged reply. After the connect reply the remainder belongs to the tunnel
    // and must survive this step.
    m_reply.erase(0, needed);
    if (m_State != STATE_CONNECT) {
      if (!m_reply.empty()) {
        // The proxy cannot answer a request it has not had yet.
        RT_LOG_WARN("CRtConnectorSocksProxyT::OnReceive, bytes behind the reply, len="
                    << static_cast<uint32_t>(m_reply.size()) << " this=" << static_cast<const void*>(this));
        m_reply.clear();
      }
      if (StartNewRequest() != RT_OK) Fail(RT_ERROR_NETWORK_SOCKET_ERROR);
      return;
    }
    m_State = STATE_SUCCESS;
    // The local pointer keeps the transport alive through the owner's call, while m_pTransport is
    // emptied first. An owner that calls CancelConnect from its handler therefore does not
    // disconnect the tunnel it was just given.
    CRtAutoPtr<TrptType> tunnel(m_pTransport);
    m_pTransport = nullptr;
    // What follows the reply came from the destination through the tunnel: it goes with it.
    tunnel->SetReadAhead(std::move(m_reply));
    // A moved-from string has no guaranteed content, so it is emptied explicitly.
    m_reply.clear();
    m_pUpper->OnConnectIndication(RT_OK, tunnel.Get(), this);
  }

  void OnSend(IRtTransport*) override { RT_ASSERTE(!"CRtConnectorSocksProxyT::OnSend, it shouldn't be called!"); }

  void OnDisconnect(RtResult aReason, IRtTransport*) override {
    // A close without an error still ends the attempt. Passing RT_OK on would announce success
    // with a null transport.
    Fail(aReason == RT_OK ? RT_ERROR_NETWORK_SOCKET_ERROR : aReason);
  }

 private:
  bool IsSocks4() const { return m_pProxyInfo.Get() && m_pProxyInfo->GetProxyType() == CRtHttpProxyInfo::SOCK4_PROXY; }

  // Bytes the reply of the current state takes; 0 while that cannot be told yet.
  size_t ReplyLength() const {
    switch (m_State) {
      case STATE_NEGOTIATE:
      case STATE_AUTHENTICATE:
        return 2;
      case STATE_CONNECT:
        if (IsSocks4()) return 8;
        // The fifth byte is needed before the length is known, because for a domain name it holds
        // the name's length.
        if (m_reply.size() < 5) return 0;
        switch (static_cast<unsigned char>(m_reply[3])) {
          // Four header bytes, the address and a two-byte port: 4 + 16 + 2 = 22 for IPv6, 4 + 4 +
          // 2 = 10 for IPv4. A name adds its length byte, so one of 11 characters gives 7 + 11 =
          // 18.
          case 0x04: return 22;
          case 0x03: return 7 + static_cast<unsigned char>(m_reply[4]);
          default: return 10;
        }
      default:
        return 1;
    }
  }

  // Resets before reporting, so the owner's handler finds the connector idle and may start another
  // attempt from inside the call.
  void Fail(RtResult aReason) {
    CancelConnect();
    m_pUpper->OnConnectIndication(aReason, nullptr, this);
  }

  // Picks the request from the current state and moves to the state whose reply comes next. The
  // state changes before the data is sent, so a reply is always measured against the request it
  // answers.
  RtResult StartNewRequest() {
    std::string request;
    if (m_State == STATE_IDLE && IsSocks4()) {
      // Version 4, command 1 (connect), then port, address and user id: 12 bytes in all. Lengths
      // are given explicitly throughout because requests may contain zero bytes.
      request.assign("\x04\x01", 2);
      request.append(reinterpret_cast<const char*>(&m_wPeerPort), 2);
      request.append(reinterpret_cast<const char*>(&m_dwPeerAddr), 4);
      request.append("dez", 4);  // the user id with its terminating zero
      m_State = STATE_CONNECT;
    } else if (m_State == STATE_IDLE) {
      RT_ASSERTE_RETURN(NULL != m_pProxyInfo.Get(), RT_ERROR_NULL_POINTER);
      // One of the two is enough to offer the password method beside "no authentication"; the
      // greeting is then 05 02 00 02, otherwise 05 01 00.
      bool credentials = !m_pProxyInfo->GetUserName().empty() || !m_pProxyInfo->GetPassword().empty();
      // With credentials a proxy that asks for none is served too.
      request.assign(credentials ? std::string("\x05\x02\x00\x02", 4) : std::string("\x05\x01\x00", 3));
      m_State = credentials ? STATE_NEGOTIATE : STATE_AUTHENTICATE;
    } else if (m_State == STATE_NEGOTIATE) {
      RT_ASSERTE_RETURN(NULL != m_pProxyInfo.Get(), RT_ERROR_NULL_POINTER);
      const CRtString& user = m_pProxyInfo->GetUserName();
      const CRtString& password = m_pProxyInfo->GetPassword();
      // Name and password are sent together or not at all; if either is empty, both lengths are
      // zero. User "ab" with password "xyz" gives 01 02 'a' 'b' 03 'x' 'y' 'z'.
      size_t ulen = !user.empty() && !password.empty() ? user.size() : 0;
      size_t plen = !user.empty() ? password.size() : 0;
      // Each length is one byte on the wire; credentials that do not fit are refused, not cut.
      if (ulen > 255 || plen > 255) {
        RT_LOG_ERROR("CRtConnectorSocksProxyT::StartNewRequest, credentials too long. ulen="
                     << static_cast<uint32_t>(ulen) << " plen=" << static_cast<uint32_t>(plen)
                     << " this=" << static_cast<const void*>(this));
        return RT_ERROR_INVALID_ARG;
      }
      request += '\x01';
      request += static_cast<char>(ulen);
      request.append(user.data(), ulen);
      request += static_cast<char>(plen);
      request.append(password.data(), plen);
      m_State = STATE_AUTHENTICATE;
    } else if (m_State == STATE_AUTHENTICATE) {
      // SOCKS4 goes from idle directly to CONNECT and does not pass through here.
      RT_ASSERTE(m_pProxyInfo->GetProxyType() == CRtHttpProxyInfo::SOCK5_PROXY);
      // The fourth byte names the address type, 1 for IPv4 and 4 for IPv6, and must match the
      // number of address bytes that follow.
      if (m_peerAddr6.empty()) {
        request.assign("\x05\x01\x00\x01", 4);
        request.append(reinterpret_cast<const char*>(&m_dwPeerAddr), 4);
      } else {
        request.assign("\x05\x01\x00\x04", 4);
        request += m_peerAddr6;
      }
      request.append(reinterpret_cast<const char*>(&m_wPeerPort), 2);
      m_State = STATE_CONNECT;
    } else {
      RT_LOG_ERROR("CRtConnectorSocksProxyT::StartNewRequest, wrong state=" << m_State
                                                                           << " this=" << static_cast<const void*>(this));
      RT_ASSERTE(false);
      return RT_ERROR_OUT_OF_MEMORY;
    }
    // The block only borrows the buffer of the local string, hence DONT_DELETE: the string frees
    // it on return.
    CRtMessageBlock block(static_cast<uint32_t>(request.size()), request.data(), CRtMessageBlock::DONT_DELETE,
                          static_cast<uint32_t>(request.size()));
    RtResult rv = m_pTransport->SendData(block);
    if (rv != RT_OK) {
      RT_LOG_ERROR("CRtConnectorSocksProxyT::StartNewRequest, SendData() failed! len="
                   << static_cast<uint32_t>(request.size()) << " rv=" << rv << " this=" << static_cast<const void*>(this));
    }
    return rv;
  }

  UpperType* m_pUpper;
  CRtConnectorTcpT<CRtConnectorSocksProxyT, TrptType, SockType> m_TcpConnector;
  // Set only while the handshake runs; a successful tunnel has already left it when the owner is
  // told.
  CRtAutoPtr<TrptType> m_pTransport;
  int m_State = STATE_IDLE;
  CRtAutoPtr<CRtHttpProxyInfo> m_pProxyInfo;
  // Network byte order; zero for an IPv6 destination, whose address is in m_peerAddr6.
  uint32_t m_dwPeerAddr = 0;
  std::string m_peerAddr6;  // the 16 bytes of an IPv6 destination, else empty
  uint16_t m_wPeerPort = 0;
  CRtInetAddr m_addrProxy;
  // Reply bytes received but not yet judged.
  std::string m_reply;
};
