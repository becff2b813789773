/*
 * Feeds received video to a player and counts the bytes it accepts, while a periodic thread turns
 * the count into a bitrate for the sink. Input and windows have no effect until Start has
 * succeeded, nor after Stop. The counter is atomic because input and reporting run on different
 * threads.
 */
#include "TBVideo/src/AvModule/CPlayChannel.h"

#include <system_error>
#include <utility>

#include "TBVideo/src/AvModule/IAvModuleSink.h"
#include "TBVideo/src/AvModule/PlayChannelConfig.h"
#include "TBVideo/src/Player/CPlayerImp.h"
#include "oskit/foundation/PeriodicThread.h"

CPlayChannel::CPlayChannel(IAvModuleSink* sink, std::int32_t playChannelId)
    : m_sink(sink), m_playChannelId(playChannelId)
{
}

CPlayChannel::~CPlayChannel()
{
    Stop();
}

bool CPlayChannel::Start(std::int32_t streamType, std::int32_t codecType, std::int32_t a, std::int32_t b, bool c)
{
    PlayChannelConfig config;
    // Stream types outside 1 to 3 are passed to the player as 0 rather than refused here.
    config.StreamType = streamType >= 1 && streamType <= 3 ? streamType : 0;
    config.IsH264 = codecType == 1;
    config.Sink = m_sink;
    config.PlayChannelId = m_playChannelId;
    config.A = a;
    config.B = b;
    config.C = c;
    m_player = std::make_unique<CPlayerImp>();
    if (!m_player->Init(&config) || !m_player->SetState(ITbHWPlayer::kStateRunning)) {
        m_player.reset();
        return false;
    }
    try {
        m_statistics = std::make_unique<oskit::PeriodicThread>(kStatisticsPeriodMicros,
                                                               [this](std::int64_t) { ReportReceivedBitrate(); });
    } catch (const std::system_error&) {
        // The channel plays on without statistics.
    }
    return true;
}

void CPlayChannel::Stop()
{
    // The thread's callback uses this object, so it must have ended before the channel is
    // destroyed.
    if (m_statistics) {
        m_statistics->stop();
        m_statistics.reset();
    }
    if (m_player) {
        m_player->SetState(ITbHWPlayer::kStateStopped);
        m_player.reset();
    }
}

void CPlayChannel::SetWindow(AvWindow window, std::int32_t b, std::int32_t c)
{
    if (!m_player) {
        return;
    }
    PlayChannelConfig config;
    config.Window = std::move(window);
    config.B = b;
    config.C = c;
    m_player->SetWindow(&config);
}

bool CPlayChannel::InputData(const std::uint8_t* data, std::int32_t length, std::int32_t x, std::int32_t y)
{
    if (!m_player || !data || length <= 0 || !m_player->InputData(data, length, x, y)) {
        return false;
    }
    m_receivedBytes += length;
    return true;
}

void CPlayChannel::WaitUntilCaughtUp()
{
    if (m_statistics) {
        m_statistics->waitUntilCaughtUp();
    }
}

void CPlayChannel::ReportReceivedBitrate()
{
    // Reading and clearing in one step loses no bytes that arrive in between. The period is one
    // second, so 125000 bytes give 1000 kbit/s.
    std::int64_t bytes = m_receivedBytes.exchange(0);
    if (m_sink) {
        m_sink->OnVideoPlayStatistics(m_playChannelId, static_cast<std::int32_t>(bytes * 8 / 1000));
    }
}
