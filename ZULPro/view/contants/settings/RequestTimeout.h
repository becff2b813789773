#pragma once
// How long a screen waits for the result of its own group request before it reports a failure:
// the messaging layer's request time-out and one scan of its request table. A timed-out request
// brings no result, so without this a loading tip would stay up for good.

#include <cstdint>

class RequestTimeout {
public:
    static std::int64_t millis();
};
