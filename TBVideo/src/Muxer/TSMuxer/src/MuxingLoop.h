#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/NeM2MuxHandle.h"

// The output thread of one multiplexer: cuts queued access units into transport packets, sends the
// earliest one, and slots PAT, PMT and PCR packets in between as their times come due. Stream time
// moves only with elementary-stream packets; the thread waits only for new input, never on a clock.
class CMuxingLoop {
public:
    explicit CMuxingLoop(NeM2MuxHandle& handle) : m_handle(handle), m_pcrFillTicks(kPcrFillSeconds * handle.clock.rate) {}

    // Counters and times to their start: done before the thread starts, so that a feeder never
    // measures its lead against a clock not yet set.
    void Reset();
    // The thread body; returns once the handle asks it to end and every removed stream is sent.
    void Run();

    static constexpr std::int64_t kPcrInterval = 7200;  // 80 ms
    // Longer stretches without packets are a new time line, not a gap to fill with PCRs.
    static constexpr std::int64_t kPcrFillSeconds = 10;

private:
    enum class Step { Again, Wait, Exit };

    static constexpr int kRoundsPerLock = 256;

    Step Round();
    void PhasePcr(std::int64_t nextPacketTime);
    void SendPcr(std::int64_t time);
    // The slot's next packet; false when it has nothing to send now.
    bool PreparePacket(NeM2MuxOutputSlot& slot);
    bool TakeNextAccessUnit(NeM2MuxOutputSlot& slot);
    void CutPacket(NeM2MuxOutputSlot& slot);
    // The slot's next packet is the one at packet, which carries payload bytes of its unit and holds
    // heldBytes of the data queue until it is sent or dropped.
    void Schedule(NeM2MuxOutputSlot& slot, std::uint8_t* packet, std::int32_t payload, std::int32_t heldBytes);
    void ReleasePending(NeM2MuxOutputSlot& slot);
    // Rare next to the packets of a stream: kept out of the way of the loop that sends those.
    [[gnu::cold]] void FinishSlot(NeM2MuxOutputSlot& slot);
    [[gnu::cold]] void SendPat(std::int64_t outputTime);
    [[gnu::cold]] void SendPmt(std::int64_t outputTime);
    void SendElementaryPacket(NeM2MuxOutputSlot& slot);
    // Sends on the packets of the unit the lone stream is in the middle of, as far as rounds would.
    void SendRestOfUnit(NeM2MuxOutputSlot& slot);
    void Send(std::uint8_t* packet, std::int64_t time);
    void PublishOutputTime();
    static void Advance(std::int64_t& due, std::int64_t outputTime, std::int64_t step);

    NeM2MuxHandle& m_handle;
    const std::int64_t m_pcrFillTicks;
};
