/*
 * Picks a transport stream or RTP muxer by type and forwards input to it; both get the same sink.
 */
#include "TBVideo/src/Muxer/CMuxerImp.h"

#include "TBVideo/src/Muxer/CRTPMuxer.h"
#include "TBVideo/src/Muxer/CTSMuxer.h"

CMuxerImp::CMuxerImp(ITbStreamMuxerSink* sink) : m_sink(sink) {}

CMuxerImp::~CMuxerImp() { Close(); }

bool CMuxerImp::Configure(std::int32_t type, bool isH264) {
    // The type cannot be changed while a muxer exists; Close must come first.
    if (m_muxer) return false;
    if (type == kTypeTransportStream) {
        m_muxer = std::make_unique<CTSMuxer>(m_sink);
    } else if (type == kTypeRtp) {
        m_muxer = std::make_unique<CRTPMuxer>(m_sink);
    } else {
        return false;
    }
    return m_muxer->Configure(type, isH264);
}

bool CMuxerImp::InputData(const std::uint8_t* data, std::int32_t length, std::int32_t timeStamp) {
    return m_muxer && m_muxer->InputData(data, length, timeStamp);
}

void CMuxerImp::Close() {
    // Makes a repeated Close harmless, including the one from the destructor.
    if (!m_muxer) return;
    m_muxer->Close();
    m_muxer.reset();
}
