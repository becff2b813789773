#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/connprovider/IConnProvider.h"
#include "platform/connprovider/IConnection.h"
#include "platform/network/RtAutoPtr.h"
#include "servers/conference/ConferenceListener.h"

// The loopback access server: answers a client's join request with the data servers that host
// the conference (the session server's addresses). Used on one network thread.
class AccessServer : public IConnProviderSink, public IConnectionSink {
 public:
  // How the server answers; the other forms exist for clients under test.
  enum class Answer { JoinResponse, Silence, WrongPdu, Garbage };

  AccessServer() = default;
  ~AccessServer() override;

  // Listens on the port, or a free one for 0.
  RtResult Start(uint16_t port);
  void Stop();
  std::vector<ServerAddr> Addresses() const { return m_listener.Addresses(); }

  void SetDataServers(const std::vector<ServerAddr>& servers) { m_dataServers = servers; }
  void SetResult(uint32_t result) { m_result = result; }
  void SetAnswer(Answer answer) { m_answer = answer; }
  uint32_t JoinRequests() const { return m_joinRequests; }
  // The clients' connections still open.
  size_t ConnectionsHeld() const { return m_clients.size(); }
  // Sends a join response on every connection still open, whatever the answer set: an answer
  // that comes late. Answers how many got it.
  size_t AnswerLate();

  void OnConnectionReady(RtResult aResult, IConnection* conn, const CRtInetAddr* peer) override;
  void OnReceive(CRtMessageBlock& data, IConnection* conn) override;
  void OnDisconnect(RtResult reason, IConnection* conn) override;
  void OnSend(IConnection*) override {}

 private:
  void Reply(IConnection* conn);
  void Forget(IConnection* conn);

  ConferenceListener m_listener{this};
  std::vector<CRtAutoPtr<IConnection>> m_clients;
  std::vector<ServerAddr> m_dataServers;
  uint32_t m_result = 0;
  Answer m_answer = Answer::JoinResponse;
  uint32_t m_joinRequests = 0;
};
