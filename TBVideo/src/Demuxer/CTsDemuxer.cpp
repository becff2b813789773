/*
 * Owns one CH264TsDemuxer and passes the stream to it; Configure ignores the type and is refused
 * until Release once a demuxer is held.
 */
#include "TBVideo/src/Demuxer/CTsDemuxer.h"

#include "TBVideo/src/Demuxer/CH264TsDemuxer.h"

CTsDemuxer::CTsDemuxer() = default;

CTsDemuxer::~CTsDemuxer()
{
    Release();
}

bool CTsDemuxer::Configure(std::int32_t /*type*/, IDemuxerSink* sink)
{
    if (m_demuxer) {
        return false;
    }
    m_demuxer = std::make_unique<CH264TsDemuxer>(sink, ITsDemuxerBase::kStreamTypeH264);
    // Init allocates the input buffer, without which InputData would refuse everything.
    if (!m_demuxer->Init()) {
        Release();
        return false;
    }
    return true;
}

bool CTsDemuxer::InputData(const std::uint8_t* data, std::int32_t length)
{
    return m_demuxer && m_demuxer->InputData(data, length);
}

void CTsDemuxer::Release()
{
    if (m_demuxer) {
        m_demuxer->Release();
        m_demuxer.reset();
    }
}
