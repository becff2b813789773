#pragma once
// The connector of a connection-level type: each AsycConnect creates a connection object T and
// makes it the sink of the base connector. The connection reports the outcome to this
// connector's sink, and a reliable-TCP client keeps the connector to reconnect through it.

#include <cstdint>

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

template <class T>
class CConnConnectorT : public IRtConnector, public CRtReferenceControlT<CRtMutexThread> {
 public:
  // aFlag is 0 for reliable TCP and 1 for reliable UDP, whose clients read it.
  CConnConnectorT(IRtConnector* aLower, uint32_t aType, int aFlag)
      : m_lowerConnector(aLower), m_type(aType), m_flag(aFlag) {
    RT_ASSERTE(aLower);
    RT_LOG_DEBUG("CConnConnectorT" << " this=" << static_cast<const void*>(this));
  }

  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexThread>::ReleaseReference(); }
  int IsConnector() override { return 1; }

  RtResult AsycConnect(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrPeer, CRtTimeValue* aTimeout = nullptr,
                       CRtInetAddr* aAddrLocal = nullptr) override {
    m_networkThread = CRtThreadManager::Instance()->GetCurrentThread();
    RT_ASSERTE_RETURN(m_networkThread, RT_ERROR_NOT_AVAILABLE);
    RT_ASSERTE(m_networkThread->GetThreadType() == CRtThread::TT_NETWORK);
    m_sink = aSink;
    m_addr = aAddrPeer;
    // Reliable-TCP clients take the type and thread and report through this connector;
    // reliable-UDP clients are told the sink and the connector id.
    if constexpr (requires(uint32_t aType, CRtThread* aThread) { new T(aType, aThread); }) {
      m_connection = new T(m_type, m_networkThread);
      m_connection->SetConnector(this);
    } else {
      m_connection = new T;
      m_connection->SetConnector(m_sink, this);
    }
    return m_lowerConnector->AsycConnect(m_connection.Get(), aAddrPeer, aTimeout, aAddrLocal);
  }

  RtResult CancelConnect() override {
    if (m_networkThread) RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(m_networkThread->GetThreadId()));
    if (m_connection) {
      m_connection->CancelHandShake();
      m_connection = nullptr;
    }
    return m_lowerConnector->CancelConnect();
  }

  IRtAcceptorConnectorSink* GetSink() const { return m_sink; }
  IRtConnector* GetLowerConnector() const { return m_lowerConnector.Get(); }
  const CRtInetAddr& GetPeerAddr() const { return m_addr; }
  uint32_t GetType() const { return m_type; }
  int GetFlag() const { return m_flag; }

 protected:
  ~CConnConnectorT() override { RT_LOG_DEBUG("~CConnConnectorT" << " this=" << static_cast<const void*>(this)); }

 private:
  IRtAcceptorConnectorSink* m_sink = nullptr;
  CRtAutoPtr<T> m_connection;
  CRtAutoPtr<IRtConnector> m_lowerConnector;
  CRtInetAddr m_addr;
  uint32_t m_type;
  CRtThread* m_networkThread = nullptr;
  int m_flag;
};
