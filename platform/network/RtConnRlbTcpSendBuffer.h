#pragma once
// The outgoing half of a reliable-TCP connection: messages queued by SendData, reliable PDUs
// sent but not yet acknowledged, and encoded bytes the TCP transport has still to take, paced by
// an upload limit on a 30 ms tick. Reliable PDUs carry no number on the wire: both ends count
// them, so an acknowledgement releases the oldest ones and a resume sends again what the peer
// has not counted.

#include <cstdint>
#include <deque>

#include "platform/network/BandWidthCtrl.h"
#include "platform/network/RtDefines.h"
#include "platform/network/RtTimerWrapper.h"

class CRtConnRlbTcp;
class CRtConnRlbTcpPduBase;
class CRtConnRlbTcpPduData;
class CRtMessageBlock;

class CRtConnRlbTcpSendBuffer : public CRtTimerWrapperSink {
 public:
  static constexpr uint32_t RT_CONN_SEQ_MAX_VALUE = 65535;

  explicit CRtConnRlbTcpSendBuffer(CRtConnRlbTcp* aConn);
  ~CRtConnRlbTcpSendBuffer() override;
  CRtConnRlbTcpSendBuffer(const CRtConnRlbTcpSendBuffer&) = delete;
  CRtConnRlbTcpSendBuffer& operator=(const CRtConnRlbTcpSendBuffer&) = delete;

  void Clear();
  void SetMaxSize(int32_t aMaxSize);
  int32_t GetMaxSize() const { return m_maxSize; }
  int32_t GetCurSize() const { return m_curSize; }
  bool HasRoom() const { return m_curSize < m_maxSize; }
  void SetSpeedLimit(uint32_t aBytesPerSecond);
  bool IsPendingEmpty() const { return m_pending.empty(); }
  bool HasEncodedData() const { return m_encodedData != nullptr; }

  // Takes over aData.
  void AddData(CRtMessageBlock* aData, uint32_t aLength, bool aLast);
  RtResult EncodePending();
  RtResult SendEncoded();
  // One control PDU, behind whatever encoded bytes still wait.
  RtResult SendControl(const CRtConnRlbTcpPduBase& aPdu);
  RtResult SendAck();
  RtResult SendRtt(uint32_t aTimestamp);
  RtResult SendIdleTimeout(uint16_t aSeconds);
  // True when there is room below the limit afterwards.
  bool OnAck(uint16_t aAck);
  RtResult Resend(uint16_t aAck);
  void ClearEncodedData();

  RtResult StartTimer();
  void StopTimer();
  void OnTimer(CRtTimerWrapper* aId) override;

 private:
  void AppendEncoded(CRtMessageBlock* aEncoded);
  RtResult EncodeRecord(CRtConnRlbTcpPduData& aRecord);

  CRtConnRlbTcp* m_conn;
  int32_t m_maxSize = 8192;
  int32_t m_curSize = 0;
  uint16_t m_sendSeq = 0;
  std::deque<CRtConnRlbTcpPduData*> m_pending;
  std::deque<CRtConnRlbTcpPduData*> m_retained;
  CRtMessageBlock* m_encodedData = nullptr;
  CRtTimerWrapper m_tick;
  CBandWidthCtrl m_bandwidth;
  bool m_waitBandwidth = false;
};
