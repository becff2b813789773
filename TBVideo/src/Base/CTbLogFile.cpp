/*
 * Formats messages and appends them to one file; the mutex keeps lines from different threads
 * whole and stops Close from taking the file away during a write. Calling Open again closes the
 * previous file first.
 */
#include "TBVideo/src/Base/CTbLogFile.h"

#include <cstdarg>

CTbLogFile::~CTbLogFile()
{
    Close();
}

bool CTbLogFile::Open(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
    m_file = std::fopen(path.c_str(), "wb");
    return m_file != nullptr;
}

void CTbLogFile::Close()
{
    std::lock_guard lock(m_mutex);
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

bool CTbLogFile::IsOpen()
{
    std::lock_guard lock(m_mutex);
    return m_file != nullptr;
}

void CTbLogFile::Write(const char* format, ...)
{
    char line[kMaxLineBytes];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::lock_guard lock(m_mutex);
    if (m_file == nullptr) {
        return;
    }
    std::fputs(line, m_file);
    std::fputs("\r\n", m_file);
    // Without the flush, the last lines would sit in the stdio buffer and be lost in a crash.
    std::fflush(m_file);
}
