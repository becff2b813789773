/*
 * Collects stamped log lines in memory and writes them in batches to a file that starts out empty.
 * Configure must run before the first WriteLine because it allocates the buffer; until then, and
 * after Close, lines are dropped. WriteLine passes a full batch to FlushBuffer, which steps back
 * over the last end marker, writes, and compares the bytes written so far with the size limit. No
 * lock is taken here, so callers must serialise their calls on one object.
 */
#include "platform/network/RtLogFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
constexpr int kMarkerLength = 23;
constexpr int kLineSpace = 2048;
constexpr int kExtraSpace = 22;

// The names are predictable and the folder may be shared, so a planted link is not followed.
FILE* OpenTruncated(const char* path) {
  // O_TRUNC empties the file, since fdopen with "w+" does not. O_APPEND would break FlushBuffer,
  // which has to write over the old marker.
  int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  FILE* file = ::fdopen(fd, "w+");
  if (!file) ::close(fd);
  return file;
}
}  // namespace

const char CRtLogFile::kEndMarker[] = ">>>>> End of Log <<<<<\n";
const char CRtLogFile::kEndOfFile[] =
    "-----------------------------  END OF FILE  -----------------------------\n";

CRtLogFile::CRtLogFile(const char* path) : m_path(::strdup(path)) { m_logFile = OpenTruncated(path); }

CRtLogFile::~CRtLogFile() {
  Close();
  std::free(m_path);
  delete[] m_buf;
}

void CRtLogFile::Configure(int64_t sizeLimit, int32_t lines, int pid) {
  m_sizeLimit = sizeLimit;
  m_lines = lines;
  m_bufSize = lines * kLineSpace + kExtraSpace;
  m_buf = new char[m_bufSize + 1];
  int n = std::snprintf(m_buf, m_bufSize + 1, "$PID: %d\n", pid);
  m_bufPos = n;
  // The PID line counts as a line: with lines = 3, two calls of WriteLine complete the first
  // batch.
  m_bufLines = 1;
  m_bConfigured = true;
}

void CRtLogFile::WriteLine(const CRtTimeValue& now, const char* levelName, const char* moduleName,
                           const char* text) {
  if (!m_logFile || !m_buf) return;
  time_t seconds = static_cast<time_t>(now.GetSec());
  tm local{};
  ::localtime_r(&seconds, &local);
  int millis = now.GetUsec() / 1000;
  unsigned long thread = static_cast<unsigned long>(::pthread_self());
  // Keep room for the end marker appended on write.
  int64_t free = m_bufSize - m_bufPos - kMarkerLength;
  if (free > 0) {
    char* at = m_buf + m_bufPos;
    int n = moduleName
                ? std::snprintf(at, free, "$%04d%02d%02d %02d:%02d:%02d.%03d %lu %s: [%s] %s\n",
                                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                local.tm_min, local.tm_sec, millis, thread, levelName, moduleName, text)
                : std::snprintf(at, free, "$%04d%02d%02d %02d:%02d:%02d.%03d %lu %s: %s\n",
                                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                local.tm_min, local.tm_sec, millis, thread, levelName, text);
    if (n > 0) {
      // snprintf returns the uncut length, so with free = 100 and n = 150 the buffer holds 99
      // characters.
      int64_t taken = n < free ? n : free - 1;
      if (taken < n) at[taken - 1] = '\n';  // a cut line still ends its line
      m_bufPos += taken;
      ++m_bufLines;
    }
  }
  if (m_bufLines < m_lines) return;
  FlushBuffer();
}

void CRtLogFile::FlushBuffer() {
  if (!m_logFile || !m_buf || m_bufPos == 0) return;
  std::memcpy(m_buf + m_bufPos, kEndMarker, kMarkerLength);
  int64_t total = m_bufPos + kMarkerLength;
  std::fseek(m_logFile, -kMarkerLength, SEEK_CUR);  // over the previous marker; fails at offset 0
  size_t written = std::fwrite(m_buf, 1, total, m_logFile);
  // The marker is left out of the count: 100 buffered bytes write 123 and add 100.
  m_written += static_cast<int64_t>(written) - kMarkerLength;
  std::fflush(m_logFile);
  m_bufPos = 0;
  m_bufLines = 0;
  if (m_written >= m_sizeLimit) {
    m_bFull = true;
    // The closing line is longer than the marker, so it covers the marker completely.
    std::fseek(m_logFile, -kMarkerLength, SEEK_CUR);
    std::fwrite(kEndOfFile, 1, sizeof(kEndOfFile) - 1, m_logFile);
    std::fflush(m_logFile);
  }
}

void CRtLogFile::Close() {
  if (!m_logFile) return;
  FlushBuffer();
  std::fclose(m_logFile);
  m_logFile = nullptr;
}
