/*
 * Forwards calls to a CTsDemuxer that exists only between a successful Configure and Release;
 * outside that span InputData returns false.
 */
#include "TBVideo/src/Demuxer/CDemuxerImp.h"

#include "TBVideo/src/Demuxer/CTsDemuxer.h"

// Defined here, where CTsDemuxer is a complete type, as the unique_ptr member needs.
CDemuxerImp::CDemuxerImp() = default;

CDemuxerImp::~CDemuxerImp()
{
    Release();
}

bool CDemuxerImp::Configure(std::int32_t type, IDemuxerSink* sink)
{
    if (type != kTypeTransportStream || m_demuxer) {
        return false;
    }
    m_demuxer = std::make_unique<CTsDemuxer>();
    if (!m_demuxer->Configure(type, sink)) {
        Release();
        return false;
    }
    return true;
}

bool CDemuxerImp::InputData(const std::uint8_t* data, std::int32_t length)
{
    return m_demuxer && m_demuxer->InputData(data, length);
}

void CDemuxerImp::Release()
{
    m_demuxer.reset();
}
