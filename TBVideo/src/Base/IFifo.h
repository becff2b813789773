#pragma once

#include <cstdint>

// A first-in first-out queue of byte blocks shared between threads; each block may carry a small
// side block (a picture's size, say). No operation blocks.
class IFifo {
public:
    virtual ~IFifo() = default;

    // Copies data (and the side block, when given) into a new item at the tail. Refused for absent
    // or empty data, or a side block whose pointer and length disagree.
    virtual bool Push(const std::uint8_t* data, std::int32_t length, const std::uint8_t* side,
                      std::int32_t sideLength) = 0;
    // Takes the head item, copying at most capacity bytes (and at most sideCapacity side bytes when
    // a side buffer is given). False without a buffer or when empty.
    virtual bool Pop(std::uint8_t* buffer, std::int32_t capacity, std::int32_t* length,
                     std::uint8_t* sideBuffer, std::int32_t sideCapacity, std::int32_t* sideLength) = 0;
    virtual std::int32_t GetCount() = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Clear() = 0;
};
