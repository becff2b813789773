#pragma once

#include <cstdint>
#include <string>

namespace oskit {

// Levels of the levelled logging framework, most severe first. A logger set to a level writes
// that level and every more severe one.
enum class LogLevel : std::uint8_t { Error = 0, Warning = 1, Info = 2, Debug = 3, Verbose = 4 };

// One letter per level, as log lines show it: E, W, I, D, V.
char logLevelLetter(LogLevel level);

// One entry of the levelled logging framework.
struct LogEntry {
    LogLevel level;
    std::string file;      // source path as the compiler gave it
    std::string function;
    int line;
    std::string message;
    std::int64_t wallMicros;  // when it was logged
};

}  // namespace oskit
