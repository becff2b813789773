/*
 * Holds the connections its listener reports and answers the join requests that arrive on them. A
 * ready connection gets this object as its sink and a place in m_clients; received data is
 * decoded, and a join request is counted and passed to Reply, which picks the answer by m_answer.
 * AnswerLate goes through the same Reply for the connections still held.
 */
#include "servers/conference/AccessServer.h"

#include <algorithm>
#include <utility>

#include "platform/network/RtMessageBlock.h"
#include "platform/serverpdu/AIOServerPduDecoder.h"
#include "platform/serverpdu/ClientJoinConferenceRequest.h"
#include "platform/serverpdu/ClientJoinConferenceResponse.h"
#include "platform/serverpdu/UpdateSVRStatusPdu.h"

AccessServer::~AccessServer() { Stop(); }

RtResult AccessServer::Start(uint16_t port) { return m_listener.Start(port); }

void AccessServer::Stop() {
  m_listener.Stop();
  for (auto& client : m_clients) client->Disconnect(RT_OK);
  m_clients.clear();
}

void AccessServer::OnConnectionReady(RtResult aResult, IConnection* conn, const CRtInetAddr*) {
  if (RT_FAILED(aResult) || !conn) return;
  conn->SetSink(this);
  m_clients.emplace_back(conn);
}

void AccessServer::OnReceive(CRtMessageBlock& data, IConnection* conn) {
  CAIOPduBase* decoded = nullptr;
  if (RT_FAILED(CAIOServerPduDecoder::DecodePdu(data, decoded))) return;
  CRtAutoPtr<CAIOPduBase> pdu(decoded);
  // The smart pointer holds a reference of its own, so the one that came with the decoded PDU is
  // given back here; without this the PDU would never be freed.
  decoded->ReleaseReference();
  if (pdu->GetType() != CClientJoinConferenceRequest::kType) return;
  ++m_joinRequests;
  Reply(conn);
}

size_t AccessServer::AnswerLate() {
  // Reply reads m_answer, so it is switched for the length of the loop and then restored: a server
  // set to Silence sends here and is silent again afterwards.
  const Answer set = std::exchange(m_answer, Answer::JoinResponse);
  // The loop runs over a copy that holds references, so a connection forgotten during a send
  // neither upsets the iteration nor disappears under it.
  const std::vector<CRtAutoPtr<IConnection>> clients = m_clients;
  for (const auto& client : clients) Reply(client.Get());
  m_answer = set;
  return clients.size();
}

void AccessServer::Reply(IConnection* conn) {
  CClientJoinConferenceResponse response;
  CUpdateSVRStatusPdu wrong;
  CAIOPduBase* answer = &response;
  switch (m_answer) {
    case Answer::Silence: return;
    case Answer::Garbage: {
      CRtMessageBlock garbage(3, "\x22\x4E\x01", CRtMessageBlock::DONT_DELETE, 3);
      conn->SendData(garbage);
      return;
    }
    case Answer::WrongPdu: answer = &wrong; break;
    case Answer::JoinResponse:
      response.result = m_result;
      response.data_servers = m_dataServers;
      break;
  }
  CRtMessageBlock block(answer->GetLength());
  // An answer that fails to encode is not sent, and the client then sees silence.
  if (RT_SUCCEEDED(answer->Encode(block))) conn->SendData(block);
}

void AccessServer::OnDisconnect(RtResult, IConnection* conn) { Forget(conn); }

void AccessServer::Forget(IConnection* conn) {
  auto found = std::find_if(m_clients.begin(), m_clients.end(), [&](auto& held) { return held.Get() == conn; });
  if (found != m_clients.end()) m_clients.erase(found);
}
