#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "oskit/foundation/LogSink.h"
#include "oskit/foundation/Logger.h"

namespace oskit {

// Collects the entries of a logger while it lives; for tests. Reading flushes the logger first,
// so queued entries are there.
class LogCapture {
public:
    explicit LogCapture(Logger& logger = Logger::shared());
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    std::vector<std::string> messages() const;
    std::vector<std::string> messages(LogLevel level) const;
    void clear();

private:
    class Sink;
    Logger& logger_;
    std::shared_ptr<Sink> sink_;
};

}  // namespace oskit
