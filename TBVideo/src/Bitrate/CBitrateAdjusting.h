#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "TBVideo/src/Bitrate/CStatisticsBuffer.h"
#include "TBVideo/src/Bitrate/EstimatedStatistics.h"

class CTbLogFile;

// Proposes the encoder bitrate of a capture channel from what it sends and what its receivers
// report: down at once when every receiver falls clearly behind, up by 10 kbit/s after a long quiet
// spell, never above the configured bitrate.
class CBitrateAdjusting {
public:
    static constexpr std::int32_t kRecordsPerDecision = 3;
    static constexpr float kCongestedRatio = 0.8f;
    static constexpr std::int32_t kStepKbps = 10;
    static constexpr std::int32_t kQuietNeeded = 30;

    // The log may be null (messages are dropped) and must outlive the adjuster.
    CBitrateAdjusting(CTbLogFile* log, std::int32_t ExpectedBitrate, std::int32_t Buf4Src, std::int32_t Buf4Peer,
                      bool* success);
    ~CBitrateAdjusting();
    CBitrateAdjusting(const CBitrateAdjusting&) = delete;
    CBitrateAdjusting& operator=(const CBitrateAdjusting&) = delete;

    void InputSourceStatistics(std::uint64_t sample);
    void InputPeerStatistics(std::uint64_t sample);
    // out arrives as (0, current encoder bitrate); true when a new level was put in out->second.
    bool GetEstimatedStatistics(std::pair<std::int32_t, std::int32_t>* out);

private:
    bool TakePeerMean(std::int32_t* peerMean);
    bool Decide(std::int32_t* newLevel);
    void LogRecords();

    std::recursive_mutex m_lock;
    CTbLogFile* m_log;
    std::int32_t m_expectedBitrate;
    std::int32_t m_buf4Src;
    std::int32_t m_buf4Peer;
    std::unique_ptr<CStatisticsBuffer> m_sourceWindow;
    std::map<std::int32_t, CStatisticsBuffer> m_peerWindows;
    std::list<EstimatedStatistics> m_records;
    std::int32_t m_quietCounter = 0;
    std::int32_t m_currentLevel;
};
