/*
 * Feeds one H.264 stream into a CTsMuxer created at configuration and passes each packet that
 * comes back to the sink, or drops it when the sink is null.
 */
#include "TBVideo/src/Muxer/CTSMuxer.h"

CTSMuxer::~CTSMuxer() { Close(); }

bool CTSMuxer::Configure(std::int32_t, bool isH264) {
    if (!isH264 || m_tsMuxer) return false;
    m_tsMuxer = std::make_unique<CTsMuxer>();
    if (!m_tsMuxer->Open(this) || !m_tsMuxer->AddVideoStream(0, m_streamIndex)) {
        // The stream index is still negative here, so Close only closes and frees the multiplexer,
        // and Configure can be tried again.
        Close();
        return false;
    }
    return true;
}

bool CTSMuxer::InputData(const std::uint8_t* data, std::int32_t length, std::int32_t timeStamp) {
    return m_tsMuxer && m_tsMuxer->InputData(m_streamIndex, data, length, timeStamp);
}

void CTSMuxer::Close() {
    if (!m_tsMuxer) return;
    if (m_streamIndex >= 0) {
        m_tsMuxer->RemoveStream(m_streamIndex);
        m_streamIndex = -1;
    }
    m_tsMuxer->Close();
    m_tsMuxer.reset();
}

void CTSMuxer::OnTsData(const std::uint8_t* packet, std::int32_t length) { OnMuxedData(packet, length); }

void CTSMuxer::OnMuxedData(const std::uint8_t* data, std::int32_t length) {
    if (m_sink != nullptr) m_sink->OnMuxedData(data, length);
}
