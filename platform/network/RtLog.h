#pragma once

#include <cstdint>
#include <vector>

#include "platform/network/RtMutex.h"
#include "platform/network/RtString.h"
#include "platform/network/RtTimeValue.h"

class CRtLogFile;

// The one logger of the conference stack. Lines go to a daily info file (every enabled line),
// a daily error file (level 0) and the console; settings come from the section "LOG" of
// "./config.ini", read once when the logger is created.
class CRtLog {
 public:
  enum { LEVEL_ERROR = 0, LEVEL_WARN = 1, LEVEL_INFO = 2, LEVEL_STAT = 3, LEVEL_FUNC = 4, LEVEL_DEBUG = 5 };

  // Builds one line in a caller's buffer; the last 64 bytes of the buffer always stay free.
  class CRtLogRecorder {
   public:
    CRtLogRecorder(char* buffer, uint64_t size);
    virtual ~CRtLogRecorder() = default;

    operator char*() { return m_buffer; }

    CRtLogRecorder& operator<<(const char* text);
    CRtLogRecorder& operator<<(const CRtString& text);
    CRtLogRecorder& operator<<(char value) { return *this << static_cast<int>(value); }
    CRtLogRecorder& operator<<(unsigned char value) { return *this << static_cast<int>(value); }
    CRtLogRecorder& operator<<(short value) { return *this << static_cast<int>(value); }
    CRtLogRecorder& operator<<(unsigned short value) { return *this << static_cast<int>(value); }
    CRtLogRecorder& operator<<(int value);
    CRtLogRecorder& operator<<(unsigned int value);
    CRtLogRecorder& operator<<(long value);
    CRtLogRecorder& operator<<(unsigned long value);
    CRtLogRecorder& operator<<(long long value);
    CRtLogRecorder& operator<<(unsigned long long value);
    CRtLogRecorder& operator<<(const void* pointer);

   private:
    CRtLogRecorder& Append(const char* text, size_t length);
    template <typename T>
    CRtLogRecorder& AppendNumber(const char* decimalFormat, const char* hexFormat, T value, size_t scratch);

    char* m_buffer;
    uint64_t m_size;
    uint64_t m_pos;
    bool m_hex;
  };

  // Where the logger reads the wall clock for stamps and dates; tests replace it.
  using TimeSource = CRtTimeValue (*)();

  static CRtLog* Instance();
  void TraceString(uint32_t level, uint32_t module, const char* text);

  static void SetTimeSource(TimeSource source);

  virtual ~CRtLog();

 private:
  enum class Which { Both, Info, Error };

  CRtLog();
  void ReadSettings();
  void ReadEntries(const char* format, uint32_t max, bool all, std::vector<CRtString>& names,
                   std::vector<bool>& switches);
  void CreateFiles(Which which);
  void BuildFileName(char* out, size_t size, const char* kind, int index) const;
  bool DateChanged();
  const char* ModuleNameFor(uint32_t module) const;

  CRtLogFile* m_pInfoFile = nullptr;
  CRtLogFile* m_pErrorFile = nullptr;
  int m_pid;
  char m_logDir[512] = {};
  bool m_bEnable = true;
  int32_t m_bufferLine = 1;
  int64_t m_fileSize = 52428800;
  int32_t m_infoIndex = 0;
  int32_t m_errorIndex = 0;
  int m_day = 0;
  int m_month = 0;
  CRtMutexThreadRecursive m_lock;
  char m_section[64] = "LOG";
  bool m_bModuleNameDisplay = true;
  uint32_t m_levelMax = 8;
  uint32_t m_moduleMax = 16;
  std::vector<CRtString> m_levelNames;
  std::vector<CRtString> m_moduleNames;
  std::vector<bool> m_levelSwitch;
  std::vector<bool> m_moduleSwitch;
};

// Logs a failed check as "<file>:<line> Assert failed: <expression>" at level 0; execution goes on.
void RtLogAssertFailed(const char* file, int line, const char* expression);

// Number of failed checks logged by this process, so that tests can treat them as faults.
uint64_t RtGetAssertFailedCount();

#define RT_LOG_AT(level, items)                                                  \
  do {                                                                           \
    char rtLogBuffer_[2048];                                                     \
    CRtLog::CRtLogRecorder rtLogRecorder_(rtLogBuffer_, sizeof(rtLogBuffer_));   \
    rtLogRecorder_ << items;                                                     \
    CRtLog::Instance()->TraceString((level), 0, rtLogRecorder_);                 \
  } while (0)

#define RT_LOG_ERROR(items) RT_LOG_AT(CRtLog::LEVEL_ERROR, items)
#define RT_LOG_WARN(items) RT_LOG_AT(CRtLog::LEVEL_WARN, items)
#define RT_LOG_INFO(items) RT_LOG_AT(CRtLog::LEVEL_INFO, items)
#define RT_LOG_DEBUG(items) RT_LOG_AT(CRtLog::LEVEL_DEBUG, items)

#define RT_ASSERTE(expr)                                        \
  do {                                                          \
    if (!(expr)) RtLogAssertFailed(__FILE__, __LINE__, #expr);  \
  } while (0)

#define RT_ASSERTE_RETURN(expr, rv)                            \
  do {                                                         \
    if (!(expr)) {                                             \
      RtLogAssertFailed(__FILE__, __LINE__, #expr);            \
      return rv;                                               \
    }                                                          \
  } while (0)

#define RT_ASSERTE_RETURN_VOID(expr)                           \
  do {                                                         \
    if (!(expr)) {                                             \
      RtLogAssertFailed(__FILE__, __LINE__, #expr);            \
      return;                                                  \
    }                                                          \
  } while (0)
