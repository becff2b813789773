#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/CQueueManager.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/IElementaryStreamParser.h"
#include "TBVideo/src/Muxer/TSMuxer/src/MuxClock.h"

#include <atomic>
#include <cstdint>

// Takes a parser's output into one stream's data and info queues, and tells the output thread and
// the feeder how far ahead of the output the stream is. Its readiness and last send time need no lock
// of their own: every call that reads or moves them comes with the stream's input slot mutex held.
class CElementaryStreamSynchronizer : public IElementaryStreamParserCallbacks {
public:
    CElementaryStreamSynchronizer(CQueueManager* data, CQueueManager* info, MuxClock* clock);

    std::int32_t ReceiveAccessUnitData(const std::uint8_t* data, std::int32_t n) override;
    bool ReceiveAccessUnitInfo(const AccessUnitInfo_t& record) override;
    void ReadClock(std::int64_t& outputTime, std::int64_t& newestInputTime) override;
    void AddRef() override;
    void Release() override;

    // Ready for more input: its last access unit is due less than a second after the output time,
    // or its info queue is empty. Stays ready until the next access unit is recorded.
    bool IsReady();
    // The queues can take a chunk of this many bytes and the records it closes.
    bool HasRoomFor(std::int64_t bytes);

private:
    ~CElementaryStreamSynchronizer() override;
    bool WriteRecord(const AccessUnitInfo_t& record);
    bool WithinASecondOfTheOutput(std::int64_t sendTime);

    CQueueManager* m_data;
    CQueueManager* m_info;
    MuxClock* m_clock;
    std::atomic<std::int32_t> m_references{1};
    std::int64_t m_lastSendTime = 0;
    bool m_ready = false;
    std::int64_t m_seenOutputTime = INT64_MIN / 2;  // the output time when last looked at
    // Bytes of access units whose records found no room; a discard record drops them later, so
    // the data queue and its records stay in step.
    std::int64_t m_unrecordedBytes = 0;
};
