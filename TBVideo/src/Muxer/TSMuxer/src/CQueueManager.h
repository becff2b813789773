#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

// A fixed-size byte ring between one writer thread and one reader thread; one byte always stays
// unused, so free space is size - used - 1. Shared by reference count; callers check the space first.
// Behind the ring's size lie kReaderRoom more bytes that the writer never reaches: the reader may
// write into the kReaderRoom bytes just before its read position, to put a header in front of
// queued bytes where they lie.
class CQueueManager {
public:
    static constexpr std::int32_t kReaderRoom = 8;

    // Null when the size is not positive or the memory cannot be had.
    static CQueueManager* Create(std::int32_t size);

    void AddRef();
    void Release();  // destroys the queue at 0

    // Exact counts, from either side.
    std::int32_t Used();
    std::int32_t Free();

    // The writer's side.
    // At least n bytes free; asks the reader's side only when the last look found too little.
    bool HasRoom(std::int32_t n);
    // Copies n bytes to the write position without making them readable; false without room.
    bool Write(const std::uint8_t* data, std::int32_t n);
    void AdvanceWrite(std::int32_t n);

    // The reader's side.
    // Copies n bytes from the read position without removing them; false when fewer are queued.
    bool Peek(std::uint8_t* out, std::int32_t n);
    // The next n queued bytes where they lie, kReaderRoom writable bytes just before them; null when
    // fewer are queued or they and that room do not lie in one piece. Valid until AdvanceRead.
    std::uint8_t* ReadInPlace(std::int32_t n);
    void AdvanceRead(std::int32_t n);
    // Bytes the reader can take now.
    std::int32_t Readable();

private:
    explicit CQueueManager(std::int32_t size);
    ~CQueueManager() = default;
    std::int32_t Distance(std::int32_t from, std::int32_t to) const;
    std::int32_t Wrap(std::int32_t index) const;

    // Not cleared: the queues of a video stream are megabytes, and only written bytes are read.
    std::unique_ptr<std::uint8_t[]> m_ring;
    const std::int32_t m_size;
    const std::int32_t m_ringSize;  // m_size + kReaderRoom: what the indexes wrap at
    // Each index on a cache line of its own, and each side's last sight of the other's index on a
    // line of that side's: a side looks at the other's index only when its last sight falls short,
    // so the lines travel between the threads about once a chunk, not on every packet.
    alignas(64) std::atomic<std::int32_t> m_read{0};
    alignas(64) std::atomic<std::int32_t> m_write{0};
    alignas(64) std::int32_t m_writerSawRead = 0;
    alignas(64) std::int32_t m_readerSawWrite = 0;
    alignas(64) std::atomic<std::int32_t> m_references{1};
};

// The reader's side of every packet and the index arithmetic under it, kept where the output
// thread's loop can fold them in. Indexes stay within the ring by a comparison, not a division.
inline std::int32_t CQueueManager::Distance(std::int32_t from, std::int32_t to) const {
    const std::int32_t distance = to - from;
    return distance < 0 ? distance + m_ringSize : distance;
}

inline std::int32_t CQueueManager::Wrap(std::int32_t index) const { return index >= m_ringSize ? index - m_ringSize : index; }

inline std::int32_t CQueueManager::Readable() {
    m_readerSawWrite = m_write.load(std::memory_order_acquire);
    return Distance(m_read.load(std::memory_order_relaxed), m_readerSawWrite);
}

inline std::uint8_t* CQueueManager::ReadInPlace(std::int32_t n) {
    const std::int32_t read = m_read.load(std::memory_order_relaxed);
    if (n < 0 || read < kReaderRoom || n > m_ringSize - read) return nullptr;
    // The writer only adds bytes, so an old sight of its index can only understate what is queued.
    if (n > Distance(read, m_readerSawWrite) && n > Readable()) return nullptr;
    return m_ring.get() + read;
}

inline void CQueueManager::AdvanceRead(std::int32_t n) {
    const std::int32_t read = m_read.load(std::memory_order_relaxed);
    if (n > Distance(read, m_readerSawWrite)) n = std::min(n, Readable());
    n = std::max(n, 0);
    m_read.store(Wrap(read + n), std::memory_order_release);
}
