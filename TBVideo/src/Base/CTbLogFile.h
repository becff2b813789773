#pragma once

#include <cstdio>
#include <mutex>
#include <string>

// A channel's own log file: every message becomes one line ended by "\r\n" and reaches the disk at
// once. Lines longer than 2047 bytes are cut. A log whose file could not be opened drops messages.
class CTbLogFile {
public:
    static constexpr int kMaxLineBytes = 2048;

    CTbLogFile() = default;
    ~CTbLogFile();
    CTbLogFile(const CTbLogFile&) = delete;
    CTbLogFile& operator=(const CTbLogFile&) = delete;

    // Creates (or empties) the file; false when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen();

    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
};
