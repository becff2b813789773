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
    std::lock_guard lock(m_mutex);
    m_lastSendTime = record.sendTime;
    constexpr auto recordSize = static_cast<std::int32_t>(sizeof(AccessUnitInfo_t));
    const std::int32_t needed = m_unrecordedBytes > 0 ? 2 * recordSize : recordSize;
    if (m_info->Free() < needed || m_unrecordedBytes + record.size > INT32_MAX) {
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
    const bool infoNearlyEmpty = m_info->Used() <= recordSize;
    std::lock_guard clockLock(m_clock->mutex);
    if (record.sendTime > m_clock->newestInputTime) m_clock->newestInputTime = record.sendTime;
    m_ready = record.sendTime - m_clock->outputTime < m_clock->rate || infoNearlyEmpty;
    m_clock->Signal();
    return true;
}

bool CElementaryStreamSynchronizer::IsReady() {
    std::lock_guard lock(m_mutex);
    if (!m_ready) {
        std::int64_t outputTime = 0;
        {
            std::lock_guard clockLock(m_clock->mutex);
            outputTime = m_clock->outputTime;
        }
        m_ready = m_lastSendTime - outputTime < m_clock->rate || m_info->Used() == 0;
    }
    return m_ready;
}

void CElementaryStreamSynchronizer::ReadClock(std::int64_t& outputTime, std::int64_t& newestInputTime) {
    std::lock_guard lock(m_clock->mutex);
    outputTime = m_clock->outputTime;
    newestInputTime = m_clock->newestInputTime;
}

void CElementaryStreamSynchronizer::AddRef() { m_references.fetch_add(1); }

void CElementaryStreamSynchronizer::Release() {
    if (m_references.fetch_sub(1) == 1) delete this;
}

bool CElementaryStreamSynchronizer::HasRoomFor(std::int64_t bytes) {
    return m_data->Free() >= bytes && m_info->Free() >= 2 * static_cast<std::int32_t>(sizeof(AccessUnitInfo_t));
}
