#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "oskit/foundation/LogLevel.h"
#include "oskit/foundation/LogSink.h"
#include "oskit/foundation/SerialQueue.h"

namespace oskit {

// The levelled logging framework: entries with level, source file, function and line go to every
// sink. Errors are written before log() returns; other levels are queued and written in order on
// a queue of the logger's own (flush() waits for them). Until a sink is added, entries go to
// standard error.
class Logger {
public:
    static Logger& shared();

    Logger();
    ~Logger();

    void setLevel(LogLevel level);
    LogLevel level() const;
    bool isEnabled(LogLevel level) const;

    void addSink(std::shared_ptr<LogSink> sink);
    void removeSink(const std::shared_ptr<LogSink>& sink);

    void log(LogLevel level, const char* file, const char* function, int line, std::string message);
    void logFormat(LogLevel level, const char* file, const char* function, int line, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    void flush();

    // "2026-12-14 08:30:00.123 [I] Foo.cpp:42 run: text": the standard error form of an entry.
    static std::string formatEntry(const LogEntry& entry);

private:
    void writeToSinks(const LogEntry& entry);

    std::atomic<LogLevel> level_{LogLevel::Verbose};
    std::mutex sinksMutex_;
    std::vector<std::shared_ptr<LogSink>> sinks_;
    SerialQueue queue_{"logger"};
};

}  // namespace oskit

#define OSKIT_LOG_AT(level, ...)                                                                  \
    do {                                                                                         \
        if (::oskit::Logger::shared().isEnabled(level)) {                                        \
            ::oskit::Logger::shared().logFormat(level, __FILE__, __func__, __LINE__, __VA_ARGS__); \
        }                                                                                        \
    } while (0)
#define OSKIT_LOG_ERROR(...) OSKIT_LOG_AT(::oskit::LogLevel::Error, __VA_ARGS__)
#define OSKIT_LOG_WARN(...) OSKIT_LOG_AT(::oskit::LogLevel::Warning, __VA_ARGS__)
#define OSKIT_LOG_INFO(...) OSKIT_LOG_AT(::oskit::LogLevel::Info, __VA_ARGS__)
#define OSKIT_LOG_DEBUG(...) OSKIT_LOG_AT(::oskit::LogLevel::Debug, __VA_ARGS__)
#define OSKIT_LOG_VERBOSE(...) OSKIT_LOG_AT(::oskit::LogLevel::Verbose, __VA_ARGS__)
