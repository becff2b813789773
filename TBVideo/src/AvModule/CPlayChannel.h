#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "TBVideo/src/AvModule/AvModuleTypes.h"

class CPlayerImp;
class IAvModuleSink;

namespace oskit {
class PeriodicThread;
}

// One receive channel of the video engine: a player that decodes what the channel is fed and draws
// it through the sink, and a statistics thread that reports the received bitrate once a second.
class CPlayChannel {
public:
    static constexpr std::int64_t kStatisticsPeriodMicros = 1'000'000;

    CPlayChannel(IAvModuleSink* sink, std::int32_t playChannelId);
    ~CPlayChannel();  // stops first
    CPlayChannel(const CPlayChannel&) = delete;
    CPlayChannel& operator=(const CPlayChannel&) = delete;

    // Sets up the player for the stream and starts it and the statistics; false when the player
    // cannot be set up or started.
    bool Start(std::int32_t streamType, std::int32_t codecType, std::int32_t a, std::int32_t b, bool c);
    // Joins the statistics thread, then stops the player.
    void Stop();
    void SetWindow(AvWindow window, std::int32_t b, std::int32_t c);
    bool InputData(const std::uint8_t* data, std::int32_t length, std::int32_t x, std::int32_t y);
    // Blocks until every statistics report due at the clock's present time has gone out.
    void WaitUntilCaughtUp();

private:
    void ReportReceivedBitrate();

    IAvModuleSink* m_sink;
    std::int32_t m_playChannelId;
    std::unique_ptr<CPlayerImp> m_player;
    std::unique_ptr<oskit::PeriodicThread> m_statistics;
    std::atomic<std::int64_t> m_receivedBytes{0};
};
