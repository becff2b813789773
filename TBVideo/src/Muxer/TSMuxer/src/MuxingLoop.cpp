#include "TBVideo/src/Muxer/TSMuxer/src/MuxingLoop.h"

#include "TBVideo/src/Muxer/TSMuxer/src/TsPacketBuilder.h"

namespace {

constexpr auto kMuxRecordSize = static_cast<std::int32_t>(sizeof(AccessUnitInfo_t));

void muxPatchContinuity(std::uint8_t* packet, std::uint32_t& counter) {
    packet[3] = static_cast<std::uint8_t>((packet[3] & 0xF0) | (counter & 0x0F));
    ++counter;
}

void muxReleasePid(NeM2MuxHandle& handle, std::uint16_t pid) {
    for (auto& entry : handle.pidTable) {
        if (entry == pid) {
            entry = 0;
            return;
        }
    }
}

}  // namespace

void CMuxingLoop::Run() {
    for (;;) {
        Step step = Step::Again;
        {
            // Every packet that can go now goes under one lock; the lock is let go now and then so
            // that streams can be added and removed while a long backlog drains.
            std::lock_guard state(m_handle.stateMutex);
            for (int round = 0; round < kRoundsPerLock && step == Step::Again; ++round) step = Round();
        }
        if (step == Step::Exit) return;
        if (step == Step::Wait) m_handle.clock.WaitForChange([this] { return m_handle.exitRequested.load(); });
    }
}

void CMuxingLoop::Reset() {
    for (auto& slot : m_handle.outputs) {
        slot.continuityCounter = 0;
        slot.pendingTime = 0;
    }
    m_handle.patBuilt = false;
    m_handle.patInfo = PAT_Info{};
    m_handle.pmtBuilt = false;
    m_handle.patContinuity = 0;
    m_handle.pmtContinuity = 0;
    m_handle.pcrContinuity = 0;
    constexpr std::int64_t kStartTime = -45000;
    m_handle.clock.Reset(kStartTime);
    m_handle.outputTime = kStartTime;
    m_handle.patDue = kStartTime - 45000;
    m_handle.pmtDue = kStartTime - 22500;
    m_handle.pcrPhased = false;
}

CMuxingLoop::Step CMuxingLoop::Round() {
    bool starved = false;
    NeM2MuxOutputSlot* winner = nullptr;
    for (int index = 0; index < m_handle.outputsInUse; ++index) {
        NeM2MuxOutputSlot& slot = m_handle.outputs[static_cast<std::size_t>(index)];
        if (slot.state == NeM2MuxOutputSlot::Free) continue;
        if (!PreparePacket(slot)) {
            if (slot.state == NeM2MuxOutputSlot::Closing) {
                FinishSlot(slot);
            } else {
                starved = true;
            }
            continue;
        }
        if (winner == nullptr || slot.pendingTime <= winner->pendingTime) winner = &slot;  // ties: the later slot
    }
    if (winner == nullptr) {
        PublishOutputTime();
        return m_handle.exitRequested ? Step::Exit : Step::Wait;
    }

    MuxClock& clock = m_handle.clock;
    std::int64_t outputTime = m_handle.outputTime;
    if (winner->pendingTime >= outputTime && starved) {
        // Another stream has nothing queued: keep up to a second of input buffered before sending.
        // A feeder that raises the newest input time after this read sets the changed flag, so the
        // wait below returns at once.
        const std::int64_t newest = clock.newestInputTime.load();
        if (newest - clock.rate + 1 < winner->pendingTime && newest - clock.rate >= outputTime) {
            outputTime = newest - clock.rate + 1;
            m_handle.outputTime = outputTime;
        }
        if (newest - outputTime < clock.rate) {
            PublishOutputTime();
            return Step::Wait;
        }
    }
    if (winner->pendingTime < outputTime) {
        ReleasePending(*winner);  // too late for the stream's time line
        return Step::Again;
    }
    PhasePcr(winner->pendingTime);
    if (outputTime >= m_handle.patDue) {
        SendPat(outputTime);
        Advance(m_handle.patDue, outputTime, clock.rate);
    } else if (outputTime >= m_handle.pmtDue) {
        SendPmt(outputTime);
        Advance(m_handle.pmtDue, outputTime, clock.rate);
    } else if (winner->pendingTime > m_handle.pcrDue) {
        SendPcr(m_handle.pcrDue);
        m_handle.pcrDue += kPcrInterval;
    } else {
        SendElementaryPacket(*winner);
        if (m_handle.outputsInUse == 1) SendRestOfUnit(*winner);
    }
    return Step::Again;
}

void CMuxingLoop::SendRestOfUnit(NeM2MuxOutputSlot& slot) {
    // A lone stream's packets from the middle of a unit are the winners of every round until the
    // unit ends or a PAT, PMT or PCR falls due: they go out here without a round's walk and choice
    // each, in the order the rounds would send them.
    for (int sent = 1; sent < kRoundsPerLock && slot.cutting; ++sent) {
        if (!PreparePacket(slot) || slot.pendingTime < m_handle.outputTime) return;
        PhasePcr(slot.pendingTime);
        if (m_handle.outputTime >= m_handle.patDue || m_handle.outputTime >= m_handle.pmtDue ||
            slot.pendingTime > m_handle.pcrDue)
            return;
        SendElementaryPacket(slot);
    }
}

void CMuxingLoop::PhasePcr(std::int64_t nextPacketTime) {
    // PCRs are slotted in at their due times, so a stretch of stream time without packets (small
    // frames far apart) still gets one every interval. The first packet, and a jump in the input's
    // times too long to fill, start the steps afresh from the packet, whose PCR then follows it.
    if (m_handle.pcrPhased && nextPacketTime - m_handle.pcrDue <= m_pcrFillTicks) return;
    m_handle.pcrDue = nextPacketTime;
    m_handle.pcrPhased = true;
}

void CMuxingLoop::SendPcr(std::int64_t time) {
    CTsPacketBuilder::BuildPcrPacket(m_handle.pcrPid, m_handle.pcrContinuity++, time, m_handle.pcr.packet());
    Send(m_handle.pcr.packet(), time);
}

void CMuxingLoop::Advance(std::int64_t& due, std::int64_t outputTime, std::int64_t step) {
    if (due <= outputTime) due += ((outputTime - due) / step + 1) * step;
}

bool CMuxingLoop::PreparePacket(NeM2MuxOutputSlot& slot) {
    if (slot.pending != nullptr) return true;
    if (!slot.cutting && !TakeNextAccessUnit(slot)) return false;
    CutPacket(slot);
    return slot.pending != nullptr;
}

bool CMuxingLoop::TakeNextAccessUnit(NeM2MuxOutputSlot& slot) {
    while (slot.info->Used() >= kMuxRecordSize) {
        AccessUnitInfo_t record;
        slot.info->Peek(reinterpret_cast<std::uint8_t*>(&record), kMuxRecordSize);
        slot.info->AdvanceRead(kMuxRecordSize);
        if ((record.flags & AccessUnitInfo_t::kDiscard) != 0 || record.size <= 0) {
            slot.data->AdvanceRead(record.size);
            continue;
        }
        slot.current = record;
        slot.totalSize = record.size;
        slot.cutBytes = 0;
        slot.cutting = true;
        slot.times.Begin(record);
        return true;
    }
    return false;
}

void CMuxingLoop::CutPacket(NeM2MuxOutputSlot& slot) {
    constexpr std::int32_t kFullPayload = kTsPacketSize - CTsPacketBuilder::kHeaderSize;
    std::int32_t payload = kFullPayload;
    int offset = CTsPacketBuilder::kHeaderSize;
    std::uint8_t* const packet = slot.buffer.packet();
    if (slot.cutBytes > 0 && slot.totalSize - slot.cutBytes >= kFullPayload) {
        // Most packets come from the middle of a unit and carry nothing but the header: it goes in
        // front of the payload where that lies in the queue, and the packet is sent from there.
        if (std::uint8_t* queued = slot.data->ReadInPlace(kFullPayload)) {
            std::uint8_t* const inPlace = queued - CTsPacketBuilder::kHeaderSize;
            CTsPacketBuilder::PayloadOnlyHeader(slot.pid, slot.continuityCounter, inPlace);
            Schedule(slot, inPlace, kFullPayload, kFullPayload);
            return;
        }
        CTsPacketBuilder::PayloadOnlyHeader(slot.pid, slot.continuityCounter, packet);
    } else {
        const CTsPacketBuilder::Piece piece{slot.pid, slot.continuityCounter, slot.streamId, slot.video,
                                            slot.cutBytes == 0 ? &slot.current : nullptr, slot.totalSize - slot.cutBytes};
        offset = CTsPacketBuilder::BeginElementaryPacket(piece, packet, payload);
    }
    if (!slot.data->Peek(packet + offset, payload)) {
        // The data queue holds less than its records say: nothing sound is left of this unit.
        slot.data->AdvanceRead(slot.data->Used());
        slot.cutting = false;
        return;
    }
    slot.data->AdvanceRead(payload);
    Schedule(slot, packet, payload, 0);
}

void CMuxingLoop::Schedule(NeM2MuxOutputSlot& slot, std::uint8_t* packet, std::int32_t payload, std::int32_t heldBytes) {
    slot.pendingTime = slot.times.Time();
    slot.times.Advance(payload);
    slot.pending = packet;
    slot.pendingHeldBytes = heldBytes;
    slot.cutBytes += payload;
    ++slot.continuityCounter;
    if (slot.cutBytes >= slot.totalSize) slot.cutting = false;
}

void CMuxingLoop::ReleasePending(NeM2MuxOutputSlot& slot) {
    if (slot.pendingHeldBytes > 0) slot.data->AdvanceRead(slot.pendingHeldBytes);
    slot.pending = nullptr;
    slot.pendingHeldBytes = 0;
}

void CMuxingLoop::FinishSlot(NeM2MuxOutputSlot& slot) {
    slot.data->Release();
    slot.info->Release();
    slot.data = nullptr;
    slot.info = nullptr;
    muxReleasePid(m_handle, slot.pid);
    slot = NeM2MuxOutputSlot{};
    while (m_handle.outputsInUse > 0 &&
           m_handle.outputs[static_cast<std::size_t>(m_handle.outputsInUse - 1)].state == NeM2MuxOutputSlot::Free)
        --m_handle.outputsInUse;
}

void CMuxingLoop::SendPat(std::int64_t outputTime) {
    if (!m_handle.patBuilt) {
        m_handle.patInfo.transportStreamId = m_handle.transportStreamId;
        m_handle.patInfo.programs = {{m_handle.programNumber, m_handle.pmtPid}};
        m_handle.patBuilt = encode_PAT(m_handle.patInfo, m_handle.pat.packet());
    }
    muxPatchContinuity(m_handle.pat.packet(), m_handle.patContinuity);
    Send(m_handle.pat.packet(), outputTime);
}

void CMuxingLoop::SendPmt(std::int64_t outputTime) {
    if (!m_handle.pmtBuilt) {
        PMT_Info& info = m_handle.pmtInfo;
        info = PMT_Info{};
        info.programNumber = m_handle.programNumber;
        info.pcrPid = m_handle.pcrPid;
        for (const auto& slot : m_handle.outputs) {
            if (slot.state == NeM2MuxOutputSlot::Free) continue;
            PMT_Info::Stream stream{slot.streamType, slot.pid, {}};
            if (slot.kind == NeM2Mux_KindLpcm) stream.descriptors = {0x05, 8, 'H', 'D', 'M', 'V', 0, 0, 0, 0};
            if (slot.kind == NeM2Mux_KindTeletext) stream.descriptors = {0x56, 5, 0x64, 0x65, 0x75, 0x09, 0x64};
            info.streams.push_back(std::move(stream));
        }
        info.streams.push_back({NeM2MuxHandle::kPcrStreamType, m_handle.pcrPid, {}});
        m_handle.pmtBuilt = encode_PMT(info, m_handle.pmtPid, m_handle.pmt.packet());
    }
    muxPatchContinuity(m_handle.pmt.packet(), m_handle.pmtContinuity);
    Send(m_handle.pmt.packet(), outputTime);
}

void CMuxingLoop::SendElementaryPacket(NeM2MuxOutputSlot& slot) {
    Send(slot.pending, slot.pendingTime);
    ReleasePending(slot);
    m_handle.outputTime = slot.pendingTime;
    if (!slot.cutting) PublishOutputTime();
}

void CMuxingLoop::PublishOutputTime() {
    // Feeders measure their lead against it: told once an access unit is out, not on every packet,
    // so that its cache line does not travel between the threads on each packet.
    m_handle.clock.outputTime.store(m_handle.outputTime, std::memory_order_release);
}

void CMuxingLoop::Send(std::uint8_t* packet, std::int64_t time) {
    if (!m_handle.mode192) {
        m_handle.callback(packet, kTsPacketSize, m_handle.user);
        return;
    }
    // Every packet has room for its stamp in front: in its buffer, or in the data queue.
    std::uint8_t* const stamped = packet - NeM2MuxPacketBuffer::kStampSize;
    CTsPacketBuilder::ArrivalTimeStamp(time, stamped);
    m_handle.callback(stamped, NeM2MuxPacketBuffer::kStampSize + kTsPacketSize, m_handle.user);
}
