#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

#include "TBVideo/src/Base/IFifo.h"

// The locked queue between the engine's threads. It holds at most maxCount items: a push into a
// full queue drops the oldest item, so a slow reader costs latency only up to that bound.
class CDynamicFifo : public IFifo {
public:
    static constexpr std::int32_t kDefaultMaxCount = 32;

    explicit CDynamicFifo(std::int32_t maxCount = kDefaultMaxCount);
    ~CDynamicFifo() override;
    CDynamicFifo(const CDynamicFifo&) = delete;
    CDynamicFifo& operator=(const CDynamicFifo&) = delete;

    bool Push(const std::uint8_t* data, std::int32_t length, const std::uint8_t* side,
              std::int32_t sideLength) override;
    bool Pop(std::uint8_t* buffer, std::int32_t capacity, std::int32_t* length, std::uint8_t* sideBuffer,
             std::int32_t sideCapacity, std::int32_t* sideLength) override;
    std::int32_t GetCount() override;
    void Start() override;
    void Stop() override;
    void Clear() override;

    bool IsStopped();
    // Items thrown away because the queue was full, since creation.
    std::int64_t GetDroppedCount();

private:
    struct Item {
        std::vector<std::uint8_t> block;  // the data followed by the side block
        std::int32_t dataLength;
        std::int32_t sideLength;
    };

    std::mutex m_mutex;
    std::list<Item> m_items;
    std::int32_t m_maxCount;
    std::int32_t m_stopped = 0;
    std::int64_t m_dropped = 0;
};
