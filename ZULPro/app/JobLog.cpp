#include "ZULPro/app/JobLog.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/ConsoleLog.h"
#include "oskit/foundation/Logger.h"

namespace {

// One file, written a line at a time by the logger's queue and by any thread on the console.
class LogFile : public oskit::LogSink {
public:
    explicit LogFile(std::FILE* file) : file_(file) {}
    ~LogFile() override { std::fclose(file_); }

    void write(const oskit::LogEntry& entry) override { append(oskit::Logger::formatEntry(entry) + "\n"); }

    void append(const std::string& line) {
        std::lock_guard lock(mutex_);
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fflush(file_);
    }

private:
    std::mutex mutex_;
    std::FILE* file_;
};

}  // namespace

std::filesystem::path JobLog::file() {
    return oskit::AppFolders::library() / "Logs" / "zulpro.log";
}

bool JobLog::open() {
    std::error_code failed;
    std::filesystem::create_directories(file().parent_path(), failed);
    std::FILE* opened = std::fopen(file().c_str(), "a");
    if (opened == nullptr) return false;
    // Kept to the end of the process: the logger and the console may write until its exit.
    static std::shared_ptr<LogFile> log;
    log = std::make_shared<LogFile>(opened);
    oskit::Logger::shared().addSink(log);
    oskit::ConsoleLog::setSink([file = log](const std::string& message) {
        file->append(oskit::ConsoleLog::formatLine(message, oskit::Clock::current()->wallMicros()));
    });
    return true;
}
