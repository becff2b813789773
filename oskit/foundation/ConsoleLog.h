#pragma once

#include <functional>
#include <string>

namespace oskit {

// The platform's console: one message at a time, written to standard error behind the time and
// the process ("2026-12-14 08:30:00.123 zulpro[4242:4243] "), with a line feed added when the
// message has none. A sink replaces the output (ConsoleCapture in tests).
class ConsoleLog {
public:
    using Sink = std::function<void(const std::string& message)>;

    static void write(const std::string& message);
    static void setSink(Sink sink);  // nullptr: standard error again

    // "2026-12-14 08:30:00.123" in local time.
    static std::string timestamp(long long wallMicros);
    // The line as standard error receives it, for the given wall time in microseconds.
    static std::string formatLine(const std::string& message, long long wallMicros);
};

}  // namespace oskit
