#include "TBVideo/src/Muxer/TSMuxer/src/CQueueManager.h"

#include <algorithm>
#include <cstring>
#include <new>

CQueueManager* CQueueManager::Create(std::int32_t size) {
    if (size <= 1) return nullptr;
    auto* queue = new (std::nothrow) CQueueManager(size);
    if (queue != nullptr && !queue->m_ring) {
        delete queue;
        return nullptr;
    }
    return queue;
}

CQueueManager::CQueueManager(std::int32_t size)
    : m_ring(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]), m_size(size) {}

void CQueueManager::AddRef() { m_references.fetch_add(1); }

void CQueueManager::Release() {
    if (m_references.fetch_sub(1) == 1) delete this;
}

std::int32_t CQueueManager::Distance(std::int32_t from, std::int32_t to) const { return (to - from + m_size) % m_size; }

std::int32_t CQueueManager::Used() {
    return Distance(m_read.load(std::memory_order_acquire), m_write.load(std::memory_order_acquire));
}

std::int32_t CQueueManager::Free() { return m_size - Used() - 1; }

bool CQueueManager::Write(const std::uint8_t* data, std::int32_t n) {
    // One writer and one reader: each moves only its own index, the other's is read with acquire.
    const std::int32_t write = m_write.load(std::memory_order_relaxed);
    if (n < 0 || n > m_size - Distance(m_read.load(std::memory_order_acquire), write) - 1) return false;
    const std::int32_t first = std::min(n, m_size - write);
    std::memcpy(m_ring.get() + write, data, static_cast<std::size_t>(first));
    std::memcpy(m_ring.get(), data + first, static_cast<std::size_t>(n - first));
    return true;
}

bool CQueueManager::Peek(std::uint8_t* out, std::int32_t n) {
    const std::int32_t read = m_read.load(std::memory_order_relaxed);
    if (n < 0 || n > Distance(read, m_write.load(std::memory_order_acquire))) return false;
    const std::int32_t first = std::min(n, m_size - read);
    std::memcpy(out, m_ring.get() + read, static_cast<std::size_t>(first));
    std::memcpy(out + first, m_ring.get(), static_cast<std::size_t>(n - first));
    return true;
}

void CQueueManager::AdvanceWrite(std::int32_t n) {
    m_write.store((m_write.load(std::memory_order_relaxed) + n) % m_size, std::memory_order_release);
}

void CQueueManager::AdvanceRead(std::int32_t n) {
    const std::int32_t read = m_read.load(std::memory_order_relaxed);
    n = std::clamp(n, 0, Distance(read, m_write.load(std::memory_order_acquire)));
    m_read.store((read + n) % m_size, std::memory_order_release);
}
