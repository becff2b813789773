/*
 * Copies each pushed block and its optional side block into one owned item and hands the items out
 * in arrival order, with one mutex guarding the queue. Pop does not wait: on an empty queue it
 * returns false at once. Start and Stop only set the flag that IsStopped reports; Push and Pop do
 * not look at it.
 */
#include "TBVideo/src/Base/CDynamicFifo.h"

#include <algorithm>
#include <cstring>

// A limit below 1 becomes 1, so a full queue has an item for Push to drop.
CDynamicFifo::CDynamicFifo(std::int32_t maxCount) : m_maxCount(std::max<std::int32_t>(maxCount, 1)) {}

CDynamicFifo::~CDynamicFifo()
{
    Clear();
}

bool CDynamicFifo::Push(const std::uint8_t* data, std::int32_t length, const std::uint8_t* side,
                        std::int32_t sideLength)
{
    if (data == nullptr || length <= 0 || sideLength < 0) {
        return false;
    }
    // The side block and its length come together or not at all: a pointer with length 0 is
    // refused, as is a length without a pointer.
    bool hasSide = side != nullptr;
    bool hasSideLength = sideLength != 0;
    if (hasSide != hasSideLength) {
        return false;
    }
    // The item is built before the lock is taken, so copying a large block does not hold up a
    // reader.
    Item item;
    item.dataLength = length;
    item.sideLength = sideLength;
    item.block.resize(static_cast<std::size_t>(length) + static_cast<std::size_t>(sideLength));
    std::memcpy(item.block.data(), data, static_cast<std::size_t>(length));
    if (hasSide) {
        std::memcpy(item.block.data() + length, side, static_cast<std::size_t>(sideLength));
    }
    std::lock_guard lock(m_mutex);
    if (static_cast<std::int32_t>(m_items.size()) >= m_maxCount) {
        m_items.pop_front();
        ++m_dropped;
    }
    m_items.push_back(std::move(item));
    return true;
}

bool CDynamicFifo::Pop(std::uint8_t* buffer, std::int32_t capacity, std::int32_t* length, std::uint8_t* sideBuffer,
                       std::int32_t sideCapacity, std::int32_t* sideLength)
{
    if (buffer == nullptr) {
        return false;
    }
    Item item;
    {
        std::lock_guard lock(m_mutex);
        if (m_items.empty()) {
            return false;
        }
        // The item leaves the queue before it is copied out, so whatever exceeds the capacity is
        // lost: 1000 bytes popped with capacity 600 give 600, and the next Pop starts at the next
        // item.
        item = std::move(m_items.front());
        m_items.pop_front();
    }
    std::int32_t copied = std::clamp(item.dataLength, 0, std::max(capacity, 0));
    std::memcpy(buffer, item.block.data(), static_cast<std::size_t>(copied));
    if (length != nullptr) {
        *length = copied;
    }
    if (sideBuffer != nullptr) {
        std::int32_t sideCopied = std::clamp(item.sideLength, 0, std::max(sideCapacity, 0));
        std::memcpy(sideBuffer, item.block.data() + item.dataLength, static_cast<std::size_t>(sideCopied));
        if (sideLength != nullptr) {
            *sideLength = sideCopied;
        }
    }
    return true;
}

std::int32_t CDynamicFifo::GetCount()
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::int32_t>(m_items.size());
}

void CDynamicFifo::Start()
{
    std::lock_guard lock(m_mutex);
    m_stopped = 0;
}

void CDynamicFifo::Stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = 1;
}

void CDynamicFifo::Clear()
{
    std::lock_guard lock(m_mutex);
    m_items.clear();
}

bool CDynamicFifo::IsStopped()
{
    std::lock_guard lock(m_mutex);
    return m_stopped != 0;
}

std::int64_t CDynamicFifo::GetDroppedCount()
{
    std::lock_guard lock(m_mutex);
    return m_dropped;
}
