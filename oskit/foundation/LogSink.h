#pragma once

#include "oskit/foundation/LogLevel.h"

namespace oskit {

// Where the levelled logging framework writes. Calls come one at a time, in logging order.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogEntry& entry) = 0;
};

}  // namespace oskit
