/*
 * Moves log entries from any thread to the sinks through one serial queue, so writes stay in
 * logging order. A call is filtered against the atomic level, stamped with the time and handed to
 * queue_; the queued step then takes sinksMutex_ and writes. An error waits for its own turn in
 * that queue, so everything logged earlier comes out before it.
 */
#include "oskit/foundation/Logger.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/ConsoleLog.h"

namespace oskit {

Logger& Logger::shared()
{
    // Never destroyed: threads may log while the process exits. Queued entries are written at exit.
    static Logger* const logger = [] {
        auto* created = new Logger;
        std::atexit([] { Logger::shared().flush(); });
        return created;
    }();
    return *logger;
}

Logger::Logger() = default;

Logger::~Logger()
{
    // Queued writes capture this, so they have to run while the sinks and the mutex still exist.
    flush();
}

void Logger::setLevel(LogLevel level)
{
    level_ = level;
}

LogLevel Logger::level() const
{
    return level_;
}

bool Logger::isEnabled(LogLevel level) const
{
    return level <= level_.load();
}

void Logger::addSink(std::shared_ptr<LogSink> sink)
{
    flush();  // what was queued before belongs to the sinks of its time
    std::lock_guard lock(sinksMutex_);
    sinks_.push_back(std::move(sink));
}

void Logger::removeSink(const std::shared_ptr<LogSink>& sink)
{
    // Entries logged before the removal still reach the sink. The flush comes before the lock
    // because the queued writes take sinksMutex_ themselves and would otherwise wait forever.
    flush();
    std::lock_guard lock(sinksMutex_);
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void Logger::log(LogLevel level, const char* file, const char* function, int line, std::string message)
{
    if (!isEnabled(level)) {
        return;
    }
    // The time is taken here, on the caller's thread, so waiting in the queue does not shift it.
    LogEntry entry{level, file ? file : "", function ? function : "", line, std::move(message),
                   Clock::current()->wallMicros()};
    if (level == LogLevel::Error) {
        // Capturing entry by reference works because sync() returns only after the write; the
        // async branch has to own its entry.
        queue_.sync([&] { writeToSinks(entry); });
    } else {
        queue_.async([this, entry = std::move(entry)] { writeToSinks(entry); });
    }
}

void Logger::logFormat(LogLevel level, const char* file, const char* function, int line, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    // The measuring pass uses up its argument list, so it gets a copy and the real pass keeps the
    // original.
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    // A formatting failure gives a negative length and is logged as an empty message.
    std::string message(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) {
        std::vsnprintf(message.data(), message.size() + 1, format, arguments);
    }
    va_end(arguments);
    log(level, file, function, line, std::move(message));
}

void Logger::flush()
{
    queue_.sync([] {});
}

std::string Logger::formatEntry(const LogEntry& entry)
{
    const std::size_t slash = entry.file.find_last_of('/');
    const std::string fileName = slash == std::string::npos ? entry.file : entry.file.substr(slash + 1);
    return ConsoleLog::timestamp(entry.wallMicros) + " [" + logLevelLetter(entry.level) + "] " + fileName + ":" +
           std::to_string(entry.line) + " " + entry.function + ": " + entry.message;
}

void Logger::writeToSinks(const LogEntry& entry)
{
    // Held during the writes, so a sink must not add or remove sinks from inside write().
    std::lock_guard lock(sinksMutex_);
    if (sinks_.empty()) {
        const std::string line = formatEntry(entry) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return;
    }
    for (const auto& sink : sinks_) {
        sink->write(entry);
    }
}

}  // namespace oskit
