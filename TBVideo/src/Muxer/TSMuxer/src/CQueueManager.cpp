#include "TBVideo/src/Muxer/TSMuxer/src/CQueueManager.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

CQueueManager* CQueueManager::Create(std::int32_t size) {
    if (size <= 1 || size > INT32_MAX - kReaderRoom) return nullptr;
    auto* queue = new (std::nothrow) CQueueManager(size);
    if (queue != nullptr && !queue->m_ring) {
        delete queue;
        return nullptr;
    }
    return queue;
}

CQueueManager::CQueueManager(std::int32_t size)
    : m_ring(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size) + kReaderRoom]),
      m_size(size),
      m_ringSize(size + kReaderRoom) {}

void CQueueManager::AddRef() { m_references.fetch_add(1); }

void CQueueManager::Release() {
    if (m_references.fetch_sub(1) == 1) delete this;
}

std::int32_t CQueueManager::Used() {
    return Distance(m_read.load(std::memory_order_acquire), m_write.load(std::memory_order_acquire));
}

std::int32_t CQueueManager::Free() { return m_size - Used() - 1; }

bool CQueueManager::HasRoom(std::int32_t n) {
    // One writer and one reader: each moves only its own index. The reader only frees space, so
    // an old sight of its index can understate the room, never overstate it.
    const std::int32_t write = m_write.load(std::memory_order_relaxed);
    if (n <= m_size - Distance(m_writerSawRead, write) - 1) return true;
    m_writerSawRead = m_read.load(std::memory_order_acquire);
    return n <= m_size - Distance(m_writerSawRead, write) - 1;
}

bool CQueueManager::Write(const std::uint8_t* data, std::int32_t n) {
    // The writer stays a byte and kReaderRoom more behind the read position: the bytes just before
    // it are the reader's.
    if (n < 0 || !HasRoom(n)) return false;
    const std::int32_t write = m_write.load(std::memory_order_relaxed);
    const std::int32_t first = std::min(n, m_ringSize - write);
    std::memcpy(m_ring.get() + write, data, static_cast<std::size_t>(first));
    std::memcpy(m_ring.get(), data + first, static_cast<std::size_t>(n - first));
    return true;
}

void CQueueManager::AdvanceWrite(std::int32_t n) {
    n = std::clamp(n, 0, m_size - 1);
    m_write.store(Wrap(m_write.load(std::memory_order_relaxed) + n), std::memory_order_release);
}

bool CQueueManager::Peek(std::uint8_t* out, std::int32_t n) {
    // The writer only adds bytes, so an old sight of its index can only understate what is queued.
    const std::int32_t read = m_read.load(std::memory_order_relaxed);
    if (n < 0) return false;
    if (n > Distance(read, m_readerSawWrite) && n > Readable()) return false;
    const std::int32_t first = std::min(n, m_ringSize - read);
    std::memcpy(out, m_ring.get() + read, static_cast<std::size_t>(first));
    std::memcpy(out + first, m_ring.get(), static_cast<std::size_t>(n - first));
    return true;
}
