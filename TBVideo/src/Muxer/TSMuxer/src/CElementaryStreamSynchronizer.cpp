/*
 * Queues a parser's bytes and the records that divide them into access units. The bytes arrive
 * first, then the record covering them; each record that is queued also raises the clock's newest
 * input time and signals the clock. Bytes whose record found no room are counted and later covered
 * by a discard record, so the reader never takes them for part of the next unit.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/CElementaryStreamSynchronizer.h"

CElementaryStreamSynchronizer::CElementaryStreamSynchronizer(CQueueManager* data, CQueueManager* info, MuxClock* clock)
    : m_data(data), m_info(info), m_clock(clock) {
    m_data->AddRef();
    m_info->AddRef();
}

CElementaryStreamSynchronizer::~CElementaryStreamSynchronizer() {
    m_data->Release();
    m_info->Release();
}

std::int32_t CElementaryStreamSynchronizer::ReceiveAccessUnitData(const std::uint8_t* data, std::int32_t n) {
    // Write only copies; AdvanceWrite then makes the bytes readable. A chunk goes in whole or not
    // at all.
    if (!m_data->Write(data, n)) return 0;
    m_data->AdvanceWrite(n);
    return n;
}

bool CElementaryStreamSynchronizer::WriteRecord(const AccessUnitInfo_t& record) {
    if (!m_info->Write(reinterpret_cast<const std::uint8_t*>(&record), sizeof record)) return false;
    m_info->AdvanceWrite(sizeof record);
    return true;
}

bool CElementaryStreamSynchronizer::ReceiveAccessUnitInfo(const AccessUnitInfo_t& record) {
    m_lastSendTime = record.sendTime;
    constexpr auto recordSize = static_cast<std::int32_t>(sizeof(AccessUnitInfo_t));
    // Earlier bytes without a record need a discard record in front of this one. With 300 such
    // bytes and a new unit of 500, a discard of 300 and then the 500 are written; if both records
    // do not fit, 800 bytes stay uncounted for.
    const std::int32_t needed = m_unrecordedBytes > 0 ? 2 * recordSize : recordSize;
    if (!m_info->HasRoom(needed) || m_unrecordedBytes + record.size > INT32_MAX) {
        m_unrecordedBytes += record.size;
        return false;
    }
    if (m_unrecordedBytes > 0) {
        AccessUnitInfo_t dropped;
        dropped.size = static_cast<std::int32_t>(m_unrecordedBytes);
        dropped.flags = AccessUnitInfo_t::kDiscard;
        WriteRecord(dropped);
        m_unrecordedBytes = 0;
    }
    WriteRecord(record);
    m_clock->RaiseNewestInputTime(record.sendTime);
    // When at most the record just written is queued, the stream is ready however far ahead its
    // time lies, so the output does not run dry.
    m_ready = WithinASecondOfTheOutput(record.sendTime) || m_info->Used() <= recordSize;
    m_clock->Signal();
    return true;
}

bool CElementaryStreamSynchronizer::IsReady() {
    if (!m_ready) m_ready = WithinASecondOfTheOutput(m_lastSendTime) || m_info->Used() == 0;
    return m_ready;
}

void CElementaryStreamSynchronizer::ReadClock(std::int64_t& outputTime, std::int64_t& newestInputTime) {
    outputTime = m_clock->outputTime.load();
    newestInputTime = m_clock->newestInputTime.load();
}

void CElementaryStreamSynchronizer::AddRef() { m_references.fetch_add(1); }

void CElementaryStreamSynchronizer::Release() {
    if (m_references.fetch_sub(1) == 1) delete this;
}

bool CElementaryStreamSynchronizer::HasRoomFor(std::int64_t bytes) {
    return bytes <= INT32_MAX && m_data->HasRoom(static_cast<std::int32_t>(bytes)) &&
           m_info->HasRoom(2 * static_cast<std::int32_t>(sizeof(AccessUnitInfo_t)));
}

bool CElementaryStreamSynchronizer::WithinASecondOfTheOutput(std::int64_t sendTime) {
    // The output time only moves on: an old sight of it that already answers yes needs no look at
    // the line the output thread writes.
    if (sendTime - m_seenOutputTime < m_clock->rate) return true;
    // At a rate of 90000, a send time 89999 ticks past the output time is within the second, and
    // 90000 is not.
    m_seenOutputTime = m_clock->outputTime.load(std::memory_order_acquire);
    return sendTime - m_seenOutputTime < m_clock->rate;
}
