#pragma once
// The common base of the connection-level transports (reliable UDP and reliable TCP): to its user
// it is a transport, to its lower transport the sink, to the lower connector or acceptor the
// connect sink, and to its timer the timer sink. It holds the user's sink, the lower transport,
// the status, one timer and the reference count whose last release deletes it after the current
// event, on the releasing thread.

#include <cstdint>

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtTimerWrapper.h"
#include "platform/network/RtTransportInterface.h"

// Refused in the current state (sending while not open, a thread move before the handshake).
inline constexpr RtResult RT_ERROR_INVALID_STATE = 10015;

// Reasons with which connections end or refuse; they travel on the wire in handshakes.
inline constexpr RtResult RT_ERROR_NETWORK_CONNECTION_RESET = 20002;   // nothing to resume, or reset received
inline constexpr RtResult RT_ERROR_NETWORK_PEER_CLOSED = 20003;        // the peer closed in order
inline constexpr RtResult RT_ERROR_NETWORK_RECONNECT_TIMEOUT = 20012;  // no resume within the deadline
inline constexpr RtResult RT_ERROR_NETWORK_BAD_SYNC = 20020;
inline constexpr RtResult RT_ERROR_NETWORK_HANDSHAKE_FAILED = 20021;   // type not accepted, or handshake failed
inline constexpr RtResult RT_ERROR_NETWORK_PEER_SHUTDOWN = 20022;
inline constexpr RtResult RT_ERROR_NETWORK_SERVER_REFUSED = 20023;
inline constexpr RtResult RT_ERROR_NETWORK_CONNECTION_LOST = 20024;    // lost or idle
inline constexpr RtResult RT_ERROR_NETWORK_INVALID_PDU = 20025;
inline constexpr RtResult RT_ERROR_NETWORK_NO_FREE_CHANNEL = 20026;
inline constexpr RtResult RT_ERROR_NETWORK_TICKET_MISMATCH = 20027;
// A resume offered while the connection it names is still alive; the client tries again.
inline constexpr RtResult RT_ERROR_NETWORK_RESUME_BUSY = 20028;

// Options that connection-level transports add to those of the core transports.
enum : uint32_t {
  RT_OPT_RUDP_MTU_SIZE = 114,
  RT_OPT_RUDP_OBSERVER = 116,
  RT_OPT_SEND_BUFFER_MAX_SIZE = 132,  // int32_t bytes
  RT_OPT_KEEPALIVE_INTERVAL = 134,    // uint32_t seconds
  RT_OPT_UPLOAD_SPEED_LIMIT = 142,    // uint32_t bytes per second
  RT_OPT_BIND_THREAD_LOAD = 144,      // uint32_t
  RT_OPT_RTT_TOGGLE = 146,            // any; flips the round-trip probes
};

class CRtConnBase : public IRtTransport,
                    public IRtTransportSink,
                    public IRtAcceptorConnectorSink,
                    public CRtTimerWrapperSink,
                    public CRtReferenceControlTimerDeleteT<CRtMutexThread> {
 public:
  CRtConnBase() = default;

  uint32_t AddReference() override { return CRtReferenceControlTimerDeleteT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlTimerDeleteT<CRtMutexThread>::ReleaseReference(); }

  RtResult OpenWithSink(IRtTransportSink* aSink) override;
  IRtTransportSink* GetSink() override { return m_sink; }

  uint16_t GetStatus() const { return m_status; }
  void SetStatus(uint16_t aStatus);

 protected:
  ~CRtConnBase() override;

  IRtTransportSink* m_sink = nullptr;
  CRtAutoPtr<IRtTransport> m_lowerTransport;
  uint16_t m_status = 0;
  CRtTimerWrapper m_timer;
};
