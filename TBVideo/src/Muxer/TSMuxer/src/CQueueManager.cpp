#include "TBVideo/src/Muxer/TSMuxer/src/CQueueManager.h"

#include <algorithm>
#include <cstring>
#include <new>

CQueueManager* CQueueManager::Create(std::int32_t size) {
    if (size <= 1) return nullptr;
    return new (std::nothrow) CQueueManager(size);
}

CQueueManager::CQueueManager(std::int32_t size) : m_ring(static_cast<std::size_t>(size)) {}

void CQueueManager::AddRef() { m_references.fetch_add(1); }

void CQueueManager::Release() {
    if (m_references.fetch_sub(1) == 1) delete this;
}

std::int32_t CQueueManager::UsedLocked() const {
    const auto size = static_cast<std::int32_t>(m_ring.size());
    return (m_write - m_read + size) % size;
}

std::int32_t CQueueManager::Used() {
    std::lock_guard lock(m_indexMutex);
    return UsedLocked();
}

std::int32_t CQueueManager::Free() {
    std::lock_guard lock(m_indexMutex);
    return static_cast<std::int32_t>(m_ring.size()) - UsedLocked() - 1;
}

bool CQueueManager::Write(const std::uint8_t* data, std::int32_t n) {
    std::int32_t write = 0;
    {
        std::lock_guard lock(m_indexMutex);
        if (n < 0 || n > static_cast<std::int32_t>(m_ring.size()) - UsedLocked() - 1) return false;
        write = m_write;
    }
    // Only the writer moves the write index, so the copy needs no lock.
    const auto size = static_cast<std::int32_t>(m_ring.size());
    const std::int32_t first = std::min(n, size - write);
    std::memcpy(m_ring.data() + write, data, static_cast<std::size_t>(first));
    std::memcpy(m_ring.data(), data + first, static_cast<std::size_t>(n - first));
    return true;
}

bool CQueueManager::Peek(std::uint8_t* out, std::int32_t n) {
    std::int32_t read = 0;
    {
        std::lock_guard lock(m_indexMutex);
        if (n < 0 || n > UsedLocked()) return false;
        read = m_read;
    }
    const auto size = static_cast<std::int32_t>(m_ring.size());
    const std::int32_t first = std::min(n, size - read);
    std::memcpy(out, m_ring.data() + read, static_cast<std::size_t>(first));
    std::memcpy(out + first, m_ring.data(), static_cast<std::size_t>(n - first));
    return true;
}

void CQueueManager::AdvanceWrite(std::int32_t n) {
    std::lock_guard lock(m_indexMutex);
    m_write = (m_write + n) % static_cast<std::int32_t>(m_ring.size());
}

void CQueueManager::AdvanceRead(std::int32_t n) {
    std::lock_guard lock(m_indexMutex);
    n = std::clamp(n, 0, UsedLocked());
    m_read = (m_read + n) % static_cast<std::int32_t>(m_ring.size());
    m_consumed += n;
}

std::int64_t CQueueManager::Consumed() {
    std::lock_guard lock(m_indexMutex);
    return m_consumed;
}
