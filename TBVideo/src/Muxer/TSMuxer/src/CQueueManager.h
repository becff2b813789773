#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// A fixed-size byte ring between one writer and one reader; one byte always stays unused, so
// free space is size - used - 1. Shared by reference count; callers check the space first.
class CQueueManager {
public:
    // Null when the size is not positive or the memory cannot be had.
    static CQueueManager* Create(std::int32_t size);

    void AddRef();
    void Release();  // destroys the queue at 0

    std::int32_t Used();
    std::int32_t Free();
    // Copies n bytes to the write position without making them readable; false without room.
    bool Write(const std::uint8_t* data, std::int32_t n);
    // Copies n bytes from the read position without removing them; false when fewer are queued.
    bool Peek(std::uint8_t* out, std::int32_t n);
    void AdvanceWrite(std::int32_t n);
    void AdvanceRead(std::int32_t n);
    std::int64_t Consumed();
    std::int32_t References() const { return m_references.load(); }

private:
    explicit CQueueManager(std::int32_t size);
    ~CQueueManager() = default;
    std::int32_t UsedLocked() const;

    std::mutex m_indexMutex;
    std::vector<std::uint8_t> m_ring;
    std::int32_t m_read = 0;
    std::int32_t m_write = 0;
    std::int64_t m_consumed = 0;
    std::atomic<std::int32_t> m_references{1};
};
