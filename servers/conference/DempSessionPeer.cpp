/*
 * Bridges one client of the session server and the sink of its peer link: sends go down through
 * m_server, while received data, room to send and departure come up through OnData, OnSend and
 * OnLeave. m_client turns null on Disconnect or OnLeave, and sends after that answer
 * RT_ERROR_INVALID_STATE.
 */
#include "servers/conference/DempSessionPeer.h"

#include "platform/network/RtConnBase.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/smpn/ServerPort.h"
#include "servers/conference/SessionServer.h"

namespace {
constexpr uint32_t kOptionUploadLimit = CServerPort::OPTION_UPLOAD_LIMIT;
}  // namespace

int DempSessionPeer::SendData(CRtMessageBlock& aData, int aChannel) {
  if (!m_client) return RT_ERROR_INVALID_STATE;
  const int channel = aChannel == 0 ? 0 : 1;
  const RtResult result = m_server.Send(*m_client, channel, aData);
  if (result == RT_ERROR_PARTIAL_DATA) m_waiting[channel] = true;
  return result;
}

void DempSessionPeer::Disconnect(int) {
  if (!m_client) return;
  SessionClient* client = m_client;
  // Cleared before Close, so a call that comes back here during the closing finds no client and
  // does not close twice.
  m_client = nullptr;
  m_server.Close(*client);
}

int DempSessionPeer::SetOption(uint32_t aOption, void* aValue) {
  if (aOption != kOptionUploadLimit || !aValue) return RT_ERROR_NOT_IMPLEMENTED;
  if (!m_client) return RT_ERROR_INVALID_STATE;
  m_server.SetUploadLimit(*m_client, CServerPort::UploadLimitBytes(*static_cast<uint32_t*>(aValue)));
  return RT_OK;
}

void DempSessionPeer::OnData(CRtMessageBlock* aPayload) {
  if (!m_sink) return;
  if (aPayload) {
    m_sink->OnPeerData(*aPayload);
    return;
  }
  CRtMessageBlock empty(0);
  m_sink->OnPeerData(empty);
}

void DempSessionPeer::OnSend() {
  // Holds a reference, since the sink may release this peer during its callback.
  CRtAutoPtr<DempSessionPeer> self(this);
  // Either transport may carry either channel (data goes on the command transport until the data
  // transport is bound): every waiting channel tries again.
  for (int channel = 0; channel < 2; ++channel) {
    if (!m_waiting[channel]) continue;
    // Cleared before the callback: a send refused again in there sets it anew for the next OnSend.
    m_waiting[channel] = false;
    if (m_sink) m_sink->OnPeerSend(channel);
  }
}

void DempSessionPeer::OnLeave(RtResult aReason) {
  CRtAutoPtr<DempSessionPeer> self(this);
  m_client = nullptr;
  if (m_sink) m_sink->OnPeerDisconnect(aReason);
}
