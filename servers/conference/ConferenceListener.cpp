/*
 * Opens a TCP and a reliable UDP acceptor on the same loopback port and wraps each transport they
 * accept in a connection for the sink. Start chooses the port and Listen opens both acceptors or
 * neither.
 */
#include "servers/conference/ConferenceListener.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/connprovider/Connection.h"
#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtInetAddr.h"

namespace {
// A port that both a TCP and a UDP socket could bind a moment ago.
uint16_t FreePort() {
  // The TCP socket binds to port 0, so the system picks one, and getsockname writes the choice
  // into the address that the UDP socket then tries. If UDP cannot have that port, the next round
  // gets another.
  for (int attempt = 0; attempt < 32; ++attempt) {
    const int tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(tcp, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(tcp, reinterpret_cast<sockaddr*>(&address), &length);
    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const bool udpFree = ::bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(udp);
    ::close(tcp);
    if (udpFree) return ntohs(address.sin_port);
  }
  return 0;
}
}  // namespace

ConferenceListener::~ConferenceListener() { Stop(); }

RtResult ConferenceListener::Start(uint16_t port) {
  if (port) return Listen(port);
  RtResult result = RT_ERROR_FAILURE;
  // Another process may take the port between FreePort's closing its sockets and the acceptors'
  // binding, so a failure is retried with a new port.
  for (int attempt = 0; attempt < 8 && RT_FAILED(result); ++attempt) result = Listen(FreePort());
  return result;
}

RtResult ConferenceListener::Listen(uint16_t port) {
  // Acceptors of an earlier start are closed first, so m_acceptors never mixes two ports.
  Stop();
  for (uint32_t type : {uint32_t(CRtConnectionManager::CTYPE_RELIABLE_TCP), uint32_t(CRtConnectionManager::CTYPE_RUDP)}) {
    IRtAcceptor* made = nullptr;
    RtResult result = CRtConnectionManager::Instance()->CreateConnectionServer(type, made);
    if (RT_FAILED(result)) {
      Stop();
      return result;
    }
    CRtAutoPtr<IRtAcceptor> acceptor(made);
    made->ReleaseReference();
    result = acceptor->StartListen(this, CRtInetAddr("127.0.0.1", port));
    // When the second acceptor fails, Stop also closes the first, which is already listening.
    if (RT_FAILED(result)) {
      Stop();
      return result;
    }
    m_acceptors.push_back(acceptor);
  }
  m_port = port;
  return RT_OK;
}

void ConferenceListener::Stop() {
  for (auto& acceptor : m_acceptors) acceptor->StopListen(RT_OK);
  m_acceptors.clear();
  m_port = 0;
}

std::vector<ServerAddr> ConferenceListener::Addresses() const {
  return {{"127.0.0.1", m_port, NET_PROTOCOL_TCP}, {"127.0.0.1", m_port, NET_PROTOCOL_UDP}};
}

void ConferenceListener::OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) {
  if (RT_FAILED(aReason) || !aTrpt) return;
  // This reference ends with the method, so a sink that wants the connection must take its own
  // during the call, as AccessServer does in m_clients.
  CRtAutoPtr<CConnection> connection(new CConnection(aTrpt));
  m_sink->OnConnectionReady(RT_OK, connection.Get(), nullptr);
}
