/*
 * Formats console messages and writes them to standard error, or hands them unformatted to a sink.
 * One mutex covers both the sink and the writing, so messages from several threads come out one
 * after another. The sink runs with that mutex held and must not call write() or setSink() itself.
 */
#include "oskit/foundation/ConsoleLog.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>

#include "oskit/foundation/Clock.h"

namespace oskit {

namespace {

struct ConsoleState {
    std::mutex mutex;
    ConsoleLog::Sink sink;
};

ConsoleState& state()
{
    // Never deleted, so destructors that run at exit can still write.
    static ConsoleState* const console = new ConsoleState;
    return *console;
}

std::string processName()
{
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "process" : name;
}

}  // namespace

std::string ConsoleLog::timestamp(long long wallMicros)
{
    long long seconds = wallMicros / 1000000;
    long long micros = wallMicros % 1000000;
    // Division rounds towards zero, so a time before 1970 borrows a second: -1 becomes second -1
    // with 999999 microseconds, shown as ".999".
    if (micros < 0) {
        micros += 1000000;
        --seconds;
    }
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    ::localtime_r(&time, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(micros / 1000));
    return stamp;
}

std::string ConsoleLog::formatLine(const std::string& message, long long wallMicros)
{
    // The name is read once and kept; the process and thread numbers are asked for on every line.
    static const std::string process = processName();
    std::string line = timestamp(wallMicros) + " " + process + "[" + std::to_string(::getpid()) + ":" +
                       std::to_string(::syscall(SYS_gettid)) + "] " + message;
    if (line.empty() || line.back() != '\n') {
        line += '\n';
    }
    return line;
}

void ConsoleLog::write(const std::string& message)
{
    ConsoleState& console = state();
    std::lock_guard lock(console.mutex);
    if (console.sink) {
        console.sink(message);
        return;
    }
    const std::string line = formatLine(message, Clock::current()->wallMicros());
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void ConsoleLog::setSink(Sink sink)
{
    ConsoleState& console = state();
    std::lock_guard lock(console.mutex);
    console.sink = std::move(sink);
}

}  // namespace oskit
