/*
 * Races connections to a list of server addresses through the connection provider, keeps the first
 * that succeeds and hands it to the sink. StartPing begins the race and OnConnectionReady takes
 * its outcome.
 */
#include "platform/smpn/AIOPing.h"

#include "platform/connprovider/ConectionProvider.h"
#include "platform/network/RtLog.h"

CAIOPing::CAIOPing(CAIOPingSink* sink) : m_sink(sink) {
  RT_LOG_DEBUG("[SMPN]" << "CAIOPing" << " this=" << static_cast<void*>(this));
}

CAIOPing::~CAIOPing() {
  RT_LOG_DEBUG("[SMPN]" << "~CAIOPing" << " this=" << static_cast<void*>(this));
  // Without a winner the race may still be running, and the provider must not call back into a
  // destroyed object.
  if (!conn_.Get()) GetConnectionProvider()->CancelConnect(this, nullptr);
  if (m_sink) m_sink->OnPingDestroy();
  conn_ = nullptr;
}

RtResult CAIOPing::StartPing(const std::vector<ServerAddr>& addresses, CRtTimeValue* timeout) {
  RT_ASSERTE_RETURN(!conn_.Get(), RT_ERROR_ALREADY_INITIALIZED);
  RT_LOG_INFO("[SMPN]" << "CAIOPing::StartPing, ips num=" << uint32_t(addresses.size())
                       << " this=" << static_cast<void*>(this));
  const RtResult result = GetConnectionProvider()->Connect(this, addresses, timeout, 0);
  if (RT_FAILED(result)) RtLogAssertFailed(__FILE__, __LINE__, "RT_SUCCEEDED(ret)");
  return result;
}

void CAIOPing::OnConnectionReady(RtResult aResult, IConnection* conn, const CRtInetAddr*) {
  RT_LOG_DEBUG("[SMPN]" << "CAIOPing::OnConnectionReady aResult=" << aResult << " this=" << static_cast<void*>(this));
  if (conn_.Get()) {
    // The first connection stays; a later one is closed here because nobody else would take it,
    // and a later failure is ignored.
    if (aResult == RT_OK && conn) conn->Disconnect(RT_OK);  // a second winner
    return;
  }
  if (aResult == RT_OK) {
    conn_ = conn;
    if (!conn_.Get()) RtLogAssertFailed(__FILE__, __LINE__, "conn_.Get()");
  }
  // The sink usually releases the ping here: nothing of it is touched afterwards.
  m_sink->OnPingResult(aResult, conn_.Get());
}
