#pragma once
// What one network thread owns: its load, the scratch buffers its transports use for socket
// I/O, the record pools of the reliable connections and its reliable-UDP flow control.
// Everything but the load is used on that thread only.

#include "platform/network/RtConnRlbTcpPduData.h"
#include "platform/network/RtMemoryPool.h"
#include "platform/network/RtRudpFlowControl.h"
#include "platform/network/RtRudpPacket.h"
#include "platform/network/RtThreadLoad.h"

#include <sys/uio.h>

#include <memory>

class CRtThreadInfo : public CRtThreadLoad {
public:
    static constexpr int kIovCount = 1024;
    static constexpr size_t kReceiveBufferSize = 131072;
    static constexpr uint32_t kPreloadedRecords = 64;

    explicit CRtThreadInfo(CRtThread* aThread);
    ~CRtThreadInfo() override;

    iovec m_Iov[kIovCount] = {};
    std::unique_ptr<char[]> m_pReceiveBuffer;
    CRtMemoryPoolT<CRtConnRlbTcpPduData> m_RlbTcpPduPool;
    CRtMemoryPoolT<RtRudpPacket> m_RudpPacketPool;
    std::unique_ptr<CRtRudpFlowControl> m_pFlowControl;
};
