/*
 * Turns the outcome of one detection connect into a single report to the sink, wrapping a
 * successful transport in a CConnection, and then has the provider drop the entry. After Cancel, a
 * transport that still arrives is closed instead.
 */
#include "platform/connprovider/Connector.h"

#include "platform/connprovider/ConectionProvider.h"
#include "platform/connprovider/Connection.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtTransportInterface.h"

CConnector::CConnector(CConectionProvider* provider, IRtConnector* detection, IConnProviderSink* sink)
    : m_provider(provider), m_detection(detection), m_sink(sink) {}

void CConnector::Cancel() {
  m_sink = nullptr;
  if (m_detection.Get()) m_detection->CancelConnect();
  m_detection = nullptr;
}

void CConnector::OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) {
  // ForgetConnect may drop the provider's reference to this object while the method is still
  // running.
  CRtAutoPtr<CConnector> keep(this);
  CRtAutoPtr<CConnection> connection;
  CRtInetAddr peer;
  if (aReason == RT_OK && m_sink && aTrpt) {
    aTrpt->GetOption(RT_OPT_TRANSPORT_PEER_ADDR, &peer);
    // The sink has to take its own reference during the callback, or the connection closes when
    // this method returns.
    connection = new CConnection(aTrpt);
  } else if (aReason == RT_OK && aTrpt) {
    aTrpt->Disconnect(RT_OK);  // nobody wants it any more
  }
  // Copied because a Cancel from inside the callback clears m_sink, while ForgetConnect still
  // needs the original key.
  IConnProviderSink* sink = m_sink;
  if (sink) sink->OnConnectionReady(aReason, connection.Get(), &peer);
  m_provider->ForgetConnect(sink, this);
}
