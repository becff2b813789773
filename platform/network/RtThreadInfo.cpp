/*
 * Sets up a network thread's receive buffer, record pools and flow control, and stocks both pools
 * in advance.
 */
#include "platform/network/RtThreadInfo.h"

// The PDU pool is given a factory because its record needs a type argument; RtRudpPacket is built
// without one.
CRtThreadInfo::CRtThreadInfo(CRtThread* aThread)
    : CRtThreadLoad(aThread),
      m_pReceiveBuffer(new char[kReceiveBufferSize]),
      m_RlbTcpPduPool("RlbTcpPduData", [] { return new CRtConnRlbTcpPduData(CRtConnRlbTcpPduData::kDataPduType); }),
      m_RudpPacketPool("RudpPacket"),
      m_pFlowControl(new CRtRudpFlowControl(aThread))
{
    // Puts 64 records of each kind into the pools, each reset before it goes in.
    for (uint32_t i = 0; i < kPreloadedRecords; ++i) {
        auto* pdu = new CRtConnRlbTcpPduData(CRtConnRlbTcpPduData::kDataPduType);
        pdu->Reset();
        m_RlbTcpPduPool.Put(pdu);
        auto* packet = new RtRudpPacket();
        packet->Reset();
        m_RudpPacketPool.Put(packet);
    }
}

CRtThreadInfo::~CRtThreadInfo()
{
    // The flow control goes first, before the pools it may draw on.
    m_pFlowControl.reset();
}
