/*
 * Runs one connect attempt at a time on the connector made by Init and gives its result to the
 * sink. An attempt ends through OnConnectIndication, through OnTimeout or by CancelConnect, and
 * each goes through Close, which stops both the connector and the timer so that the other source
 * cannot report as well. m_bClosed is true between attempts. Init has to succeed before
 * AsycConnect.
 */
#include "platform/network/RtConnectorWrapper.h"

#include <cerrno>

#include "platform/network/RtConnectorProxyT.h"
#include "platform/network/RtConnectorTcpT.h"
#include "platform/network/RtConnectorUdpT.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtSocketDgram.h"
#include "platform/network/RtSocketStream.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTransportTcp.h"
#include "platform/network/RtTransportUdp.h"
#include "platform/network/RtUtilities.h"

namespace {
// Packs the result code into the timer's token pointer; OnTimeout casts it back, and the pointer
// is never dereferenced.
void* TokenOf(RtResult aReason) { return reinterpret_cast<void*>(static_cast<intptr_t>(aReason)); }
}  // namespace

CRtConnectorWrapper::CRtConnectorWrapper() {
  RT_LOG_DEBUG("CRtConnectorWrapper this=" << static_cast<const void*>(this));
}

CRtConnectorWrapper::~CRtConnectorWrapper() {
  RT_LOG_DEBUG("~CRtConnectorWrapper this=" << static_cast<const void*>(this));
  // Stops the attempt while the connector still exists; only then is the connector deleted.
  Close();
  delete m_pConnector;
}

RtResult CRtConnectorWrapper::Init(uint32_t aType) {
  RT_ASSERTE_RETURN(!m_pConnector, RT_ERROR_ALREADY_INITIALIZED);
  switch (aType) {
    case RT_CONNECTION_TYPE_TCP:
      m_pConnector = new CRtConnectorTcpT<CRtConnectorWrapper, CRtTransportTcp, CRtSocketStream>(this);
      return RT_OK;
    case RT_CONNECTION_TYPE_PROXY_TCP:
      m_pConnector = new CRtConnectorProxyT<CRtConnectorWrapper, CRtTransportTcp, CRtSocketStream>(this);
      return RT_OK;
    case RT_CONNECTION_TYPE_UDP:
      m_pConnector = new CRtConnectorUdpT<CRtConnectorWrapper, CRtTransportUdp, CRtSocketDgram>(this);
      return RT_OK;
    default:
      RT_LOG_ERROR("CRtConnectorWrapper::Init, error type=" << aType << " this=" << static_cast<const void*>(this));
      // m_pConnector stays null here, so Init can be called again with a known type.
      Close();
      return RT_ERROR_INVALID_ARG;
  }
}

RtResult CRtConnectorWrapper::AsycConnect(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrPeer,
                                          CRtTimeValue* aTimeout, CRtInetAddr* aAddrLocal) {
  // While an attempt is running, a further call changes nothing: its sink and addresses are
  // ignored.
  if (!m_bClosed) return RT_OK;
  RT_ASSERTE(m_pConnector);
  m_pSink = aSink;
  RT_ASSERTE(m_pSink);
  m_bClosed = false;
  m_pThread = CRtThreadManager::Instance()->GetCurrentThread();
  RT_ASSERTE_RETURN(m_pThread && m_pThread->GetTimerQueue(), RT_ERROR_NULL_POINTER);

  if (m_pConnector && m_pSink && m_pConnector->Connect(aAddrPeer, aAddrLocal) != -1) {
    // Without aTimeout the wrapper sets no limit of its own, and the attempt lasts until the
    // connector reports or is cancelled.
    if (aTimeout) m_pThread->GetTimerQueue()->ScheduleTimer(this, TokenOf(RT_ERROR_NETWORK_CONNECT_TIMEOUT), *aTimeout, 1);
    return RT_OK;
  }
  // Saved first because the calls made for the log line may change errno.
  int error = errno;
  RT_LOG_WARN("CRtConnectorWrapper::AsycConnect, connect failed. addr=" << aAddrPeer.GetIpDisplayName() << " err="
                                                                        << RtErrorText(error)
                                                                        << " this=" << static_cast<const void*>(this));
  // Reported from the timer queue so that the sink never hears of it inside this call.
  m_pThread->GetTimerQueue()->ScheduleTimer(this, TokenOf(RT_ERROR_NETWORK_CONNECT_ERROR), CRtTimeValue::s_tvZero, 1);
  return RT_OK;
}

// Serves two timers told apart by the token. With a time-out of 5 seconds and no answer by then,
// Close cancels the connector and the sink gets RT_ERROR_NETWORK_CONNECT_TIMEOUT with a null
// transport.
void CRtConnectorWrapper::OnTimeout(const CRtTimeValue&, void* aToken) {
  RtResult reason = static_cast<RtResult>(reinterpret_cast<intptr_t>(aToken));
  if (reason == RT_ERROR_NETWORK_CONNECT_TIMEOUT) {
    RT_LOG_DEBUG("CRtConnectorWrapper::OnTimeout, connect timeout." << " this=" << static_cast<const void*>(this));
  } else if (reason == RT_ERROR_NETWORK_CONNECT_ERROR) {
    RT_LOG_DEBUG("CRtConnectorWrapper::OnTimeout, connect failed." << " this=" << static_cast<const void*>(this));
  } else {
    RT_LOG_ERROR("CRtConnectorWrapper::OnTimeout, unkown nReason=" << reason
                                                                   << " this=" << static_cast<const void*>(this));
    RT_ASSERTE(false);
    return;
  }
  IRtAcceptorConnectorSink* sink = m_pSink;
  Close();
  RT_ASSERTE_RETURN_VOID(sink);
  sink->OnConnectIndication(reason, nullptr, this);
}

int CRtConnectorWrapper::OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtConnectorInternal* aId) {
  RT_ASSERTE(m_pConnector);
  RT_ASSERTE(aId == m_pConnector);
  RT_ASSERTE_RETURN(m_pSink, 0);
  // Holds a reference through Close and the callback, since the connector may keep none of its
  // own. A sink that wants the transport longer needs its own reference.
  CRtAutoPtr<IRtTransport> transport(aTrpt);
  IRtAcceptorConnectorSink* sink = m_pSink;
  // Closed before the sink is called, so the sink can start the next attempt from inside its
  // callback.
  Close();
  sink->OnConnectIndication(aReason, aReason == RT_OK ? transport.Get() : nullptr, this);
  return 0;
}

void CRtConnectorWrapper::Close() {
  if (m_bClosed) return;
  // Set before the connector is cancelled, so a nested Close returns at once.
  m_bClosed = true;
  if (m_pConnector) m_pConnector->CancelConnect();
  if (m_pThread && m_pThread->GetTimerQueue()) m_pThread->GetTimerQueue()->CancelTimer(this);
}

RtResult CRtConnectorWrapper::CancelConnect() {
  Close();
  // With the sink gone, OnConnectIndication drops a report that still arrives.
  m_pSink = nullptr;
  return RT_OK;
}
