/*
 * Gathers log entries through a sink that is added to the logger on construction and removed on
 * destruction, so the logger must outlive the capture. The sink's mutex guards the entries between
 * write() and the readers, and both forms of messages() work on the copy that entries() returns.
 */
#include "oskit/foundation/LogCapture.h"

namespace oskit {

class LogCapture::Sink : public LogSink {
public:
    void write(const LogEntry& entry) override
    {
        std::lock_guard lock(mutex);
        entries.push_back(entry);
    }

    std::mutex mutex;
    std::vector<LogEntry> entries;
};

LogCapture::LogCapture(Logger& logger) : logger_(logger), sink_(std::make_shared<Sink>())
{
    logger_.addSink(sink_);
}

LogCapture::~LogCapture()
{
    logger_.removeSink(sink_);
}

std::vector<LogEntry> LogCapture::entries() const
{
    // Flushed before locking, since write() needs the same mutex to take in the queued entries.
    logger_.flush();
    std::lock_guard lock(sink_->mutex);
    return sink_->entries;
}

std::vector<std::string> LogCapture::messages() const
{
    std::vector<std::string> result;
    for (const LogEntry& entry : entries()) {
        result.push_back(entry.message);
    }
    return result;
}

std::vector<std::string> LogCapture::messages(LogLevel level) const
{
    std::vector<std::string> result;
    for (const LogEntry& entry : entries()) {
        if (entry.level == level) {
            result.push_back(entry.message);
        }
    }
    return result;
}

void LogCapture::clear()
{
    // Without the flush, entries logged earlier but still queued could arrive after the clearing.
    logger_.flush();
    std::lock_guard lock(sink_->mutex);
    sink_->entries.clear();
}

}  // namespace oskit
