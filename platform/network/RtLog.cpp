/*
 * Writes log lines to an info file and a separate error file, and echoes them to stderr. Settings
 * are read once, when the single logger is created; after that a message is built in a
 * CRtLogRecorder and handed to TraceString(), which filters it by level and module. TraceString()
 * also replaces files that are full or belong to a past day, through CreateFiles(). The logger's
 * lock covers this work, and the list of open files has a lock of its own, taken second.
 */
#include "platform/network/RtLog.h"

#include <pthread.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/network/RtFolders.h"
#include "platform/network/RtIniReader.h"
#include "platform/network/RtLogFile.h"
#include "platform/network/RtLogFileList.h"

namespace {
// Bytes at the end of a recorder's buffer that text never fills: a buffer of 2048 takes 1984
// characters, and one of 64 or less takes none.
constexpr uint64_t kRecorderReserve = 64;
// File indexes run from 0 to 9 and then start again at 0.
constexpr int kFileCounters = 10;
constexpr int64_t kDefaultFileSize = 52428800;
// The position is the level number, so the order must not change.
const char* const kDefaultLevelNames[] = {"ERROR", "WARN", "INFO", "STAT", "FUNC", "DEBUG"};

// Atomic because the source can be replaced while other threads are logging.
std::atomic<CRtLog::TimeSource> s_timeSource{&CRtTimeValue::GetTimeOfDay};
std::atomic<uint64_t> s_assertFailures{0};

CRtTimeValue Now() { return s_timeSource.load()(); }

tm LocalDate(const CRtTimeValue& now) {
  time_t seconds = static_cast<time_t>(now.GetSec());
  tm local{};
  ::localtime_r(&seconds, &local);
  return local;
}

// Creates the folder and every folder above it; failures show up when the file is opened.
void MakeFolders(const char* folder) {
  const mode_t mode = 0755;  // never world-writable
  std::string text(folder);
  size_t first = text.find('/');
  if (first != std::string::npos) {
    for (size_t slash = text.find('/', first + 1); slash != std::string::npos; slash = text.find('/', slash + 1)) {
      ::mkdir(text.substr(0, slash).c_str(), mode);
    }
  }
  ::mkdir(folder, mode);
}

bool ConsoleEchoEnabled() {
  // The echo is on unless the variable is exactly "0".
  const char* setting = std::getenv("VORNAX_LOG_CONSOLE");
  return !setting || std::strcmp(setting, "0") != 0;
}
}  // namespace

// ---- line builder

CRtLog::CRtLogRecorder::CRtLogRecorder(char* buffer, uint64_t size)
    : m_buffer(buffer), m_size(size), m_pos(0), m_hex(false) {
  if (m_buffer && m_size > 0) m_buffer[0] = '\0';
}

CRtLog::CRtLogRecorder& CRtLog::CRtLogRecorder::Append(const char* text, size_t length) {
  if (!m_buffer || m_size <= kRecorderReserve) return *this;
  uint64_t limit = m_size - kRecorderReserve;
  if (m_pos >= limit) return *this;
  // Text past the limit is dropped silently: at position 1980 of 1984, a text of 10 characters
  // adds 4. The reserve leaves room for the null written below.
  uint64_t take = length < limit - m_pos ? length : limit - m_pos;
  std::memcpy(m_buffer + m_pos, text, take);
  m_pos += take;
  m_buffer[m_pos] = '\0';
  return *this;
}

template <typename T>
CRtLog::CRtLogRecorder& CRtLog::CRtLogRecorder::AppendNumber(const char* decimalFormat, const char* hexFormat,
                                                            T value, size_t scratch) {
  char text[128];
  int n = std::snprintf(text, scratch < sizeof(text) ? scratch : sizeof(text), m_hex ? hexFormat : decimalFormat,
                        value);
  // Hexadecimal output applies to one number and then falls back to decimal.
  m_hex = false;
  // The length is measured again because snprintf() returns the length the text would have had
  // without cutting.
  return n > 0 ? Append(text, std::strlen(text)) : *this;
}

CRtLog::CRtLogRecorder& CRtLog::CRtLogRecorder::operator<<(const char* text) {
  return text ? Append(text, std::strlen(text)) : *this;
}

CRtLog::CRtLogRecorder& CRtLog::CRtLogRecorder::operator<<(const CRtString& text) {
  // The text ends at its first null character, even if the string is longer.
  return Append(text.c_str(), std::strlen(text.c_str()));
}

CRtLog::CRtLogRecorder& CRtLog::CRtLogRecorder::operator<<(int value) { return AppendNumber("%d", "%x", value, 80); }

CRtLog::CRtLogRecorder& CRtLog::CRtLogRecorder::operator<<(unsigned int value) {
  return AppendNumber("%u", "%x", value, 80);
}

CRtLog::CRtLogRecorder& CRtLog::CRtLogRecorder::operator<<(long value) {
  return AppendNumber("%ld", "%lx", value, 80);
}

CRtLog::CRtLogRecorder& CRtLog::CRtLogRecorder::operator<<(unsigned long value) {
  return AppendNumber("%lu", "%lx", value, 80);
}

CRtLog::CRtLogRecorder& CRtLog::CRtLogRecorder::operator<<(long long value) {
  return AppendNumber("%lld", "%llx", value, 128);
}

CRtLog::CRtLogRecorder& CRtLog::CRtLogRecorder::operator<<(unsigned long long value) {
  return AppendNumber("%llu", "%llx", value, 128);
}

CRtLog::CRtLogRecorder& CRtLog::CRtLogRecorder::operator<<(const void* pointer) {
  Append("0x", 2);
  // Makes the number appended next follow "0x" in hexadecimal.
  m_hex = true;
  return *this << reinterpret_cast<unsigned long>(pointer);
}

// ---- logger

CRtLog* CRtLog::Instance() {
  // Kept to the very end of the process: other exit handlers may still log.
  static CRtLog* log = new CRtLog;
  return log;
}

// Null restores the system clock. The logger's constructor already asks for the time, so a source
// meant to affect the first file names must be set before the first Instance().
void CRtLog::SetTimeSource(TimeSource source) { s_timeSource = source ? source : &CRtTimeValue::GetTimeOfDay; }

CRtLog::CRtLog() : m_pid(static_cast<int>(::getpid())) {
  // Settings come first: CreateFiles() needs the folder, the sizes and the enable switch.
  ReadSettings();
  tm today = LocalDate(Now());
  m_day = today.tm_mday;
  m_month = today.tm_mon + 1;
  CreateFiles(Which::Both);
}

CRtLog::~CRtLog() = default;

void CRtLog::ReadSettings() {
  // Without a configured folder, "tblogs" in the cache folder is used, or "/tmp" when there is no
  // cache folder.
  if (!RtReadIniString(m_section, "LOG_DIR", m_logDir, sizeof(m_logDir))) {
    const char* cache = RtGetCacheDir();
    if (*cache) {
      std::snprintf(m_logDir, sizeof(m_logDir), "%s/tblogs", cache);
    } else {
      std::snprintf(m_logDir, sizeof(m_logDir), "/tmp");
    }
  }
  for (char* c = m_logDir; *c; ++c) {
    if (*c == '\\') *c = '/';
  }
  m_bEnable = RtReadIniBool(m_section, "LOG_ENABLE", true);
  int fileSize = RtReadIniInt(m_section, "LOG_FILE_SIZE");
  m_fileSize = fileSize >= 1 ? fileSize : kDefaultFileSize;
  int bufferLine = RtReadIniInt(m_section, "LOG_BUFFER_LINE");
  // Values outside 1 to 100 fall back to 1.
  m_bufferLine = bufferLine >= 1 && bufferLine <= 100 ? bufferLine : 1;
  m_bModuleNameDisplay = RtReadIniBool(m_section, "LOG_MODULE_NAME_DISPLAY", true);
  int levelMax = RtReadIniInt(m_section, "LOG_LEVEL_MAX");
  // Absent or 0 gives 8, anything else up to 3 gives 4, and larger values stand: 2 becomes 4, 6
  // stays 6. The maximum is thus at least 4, and level 0 is valid too.
  m_levelMax = levelMax == 0 ? 8 : levelMax <= 3 ? 4 : static_cast<uint32_t>(levelMax);
  int moduleMax = RtReadIniInt(m_section, "LOG_MODULE_MAX");
  m_moduleMax = moduleMax <= 0 ? 16 : static_cast<uint32_t>(moduleMax);

  bool levelAll = RtReadIniBool(m_section, "LOG_LEVEL_ALL", false);
  // When levelAll is set, every level is switched on whatever its own entry says.
  ReadEntries("LOG_LEVEL_%u", m_levelMax, levelAll, m_levelNames, m_levelSwitch);
  bool moduleAll = RtReadIniBool(m_section, "LOG_MODULE_ALL", true);
  ReadEntries("LOG_MODULE_%u", m_moduleMax, moduleAll, m_moduleNames, m_moduleSwitch);
  // An unnamed level 0 is taken as a sign that the names are not configured, and the defaults then
  // replace levels 0 to 5. The second bound matters for a maximum of 4, where index 5 does not
  // exist.
  if (m_levelNames[0].empty()) {
    for (uint32_t level = 0; level <= 5 && level <= m_levelMax; ++level) m_levelNames[level] = kDefaultLevelNames[level];
  }
}

// An entry is "<name>,true" or "<name>,false"; shorter than four characters means on, unnamed.
void CRtLog::ReadEntries(const char* format, uint32_t max, bool all, std::vector<CRtString>& names,
                         std::vector<bool>& switches) {
  // One more than max, because both 0 and max are valid numbers.
  names.assign(max + 1, CRtString());
  switches.assign(max + 1, true);
  for (uint32_t n = 0; n <= max; ++n) {
    char key[64];
    std::snprintf(key, sizeof(key), format, n);
    char value[64];
    RtReadIniString(m_section, key, value, sizeof(value));
    size_t length = std::strlen(value);
    bool on = true;
    if (length >= 4) {
      // The last four characters decide. "INFO,true" has 9, so the entry is on and the first 4 are
      // its name; "INFO,false" ends in "alse", so it is off and stores no name.
      on = ::strcasecmp(value + length - 4, "true") == 0;
      if (on && length > 5) names[n].assign(value, length - 5);
    }
    switches[n] = all || on;
  }
}

// The process id keeps processes of the same name apart, and the index separates files of one day:
// pid 1234 and index 0 end the name in "_1234.0.log".
void CRtLog::BuildFileName(char* out, size_t size, const char* kind, int index) const {
  tm today = LocalDate(Now());
  std::snprintf(out, size, "%s/%s_%s_%04d%02d%02d_%d.%d.log", m_logDir, RtGetProcessName(), kind,
                today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, m_pid, index);
}

// Not a plain query: it stores the new date and restarts both indexes, so it reports a change
// once. A caller that gets true has to renew both files.
bool CRtLog::DateChanged() {
  tm today = LocalDate(Now());
  if (today.tm_mday == m_day && today.tm_mon + 1 == m_month) return false;
  m_day = today.tm_mday;
  m_month = today.tm_mon + 1;
  m_infoIndex = 0;
  m_errorIndex = 0;
  return true;
}

void CRtLog::CreateFiles(Which which) {
  if (!m_bEnable) return;
  // The lock must be recursive, since TraceString() calls this while holding it.
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_lock);
  if (which == Which::Both && m_pInfoFile) return;
  MakeFolders(m_logDir);
  // Called for its effect on the indexes, which must be settled before the names are built.
  DateChanged();

  char infoName[1024] = {};
  char errorName[1024] = {};
  bool info = which != Which::Error;
  bool error = which != Which::Info;
  if (info) {
    BuildFileName(infoName, sizeof(infoName), "info", m_infoIndex);
    m_infoIndex = (m_infoIndex + 1) % kFileCounters;
  }
  if (error) {
    BuildFileName(errorName, sizeof(errorName), "error", m_errorIndex);
    m_errorIndex = (m_errorIndex + 1) % kFileCounters;
  }

  CRtLogFileList& list = CRtLogFileList::Instance();
  CRtMutexGuardT<CRtMutexThreadRecursive> listGuard(list.Lock());
  CRtLogFile*& slot = info ? m_pInfoFile : m_pErrorFile;
  if (which != Which::Both && slot) {
    // Taken out of the list before the deletion, so that the list never holds a dead pointer.
    list.Remove(slot);
    delete slot;  // writes out its buffered lines and closes it
    slot = nullptr;
  }
  auto findOrOpen = [&list](const char* path) {
    // A path that is already open shares its CRtLogFile instead of getting a second one.
    CRtLogFile* file = list.Find(path);
    if (!file) {
      file = new CRtLogFile(path);
      list.PushFront(file);
    }
    return file;
  };
  if (info) m_pInfoFile = findOrOpen(infoName);
  if (error) m_pErrorFile = findOrOpen(errorName);
  for (CRtLogFile* file = list.Head(); file; file = file->m_pNext) {
    if (!file->IsConfigured()) file->Configure(m_fileSize, m_bufferLine, m_pid);
  }
}

// The module number is used as an index unchecked; TraceString() has tested it against
// m_moduleMax. Module 0 has no name.
const char* CRtLog::ModuleNameFor(uint32_t module) const {
  return module != 0 && m_bModuleNameDisplay ? m_moduleNames[module].c_str() : nullptr;
}

void CRtLog::TraceString(uint32_t level, uint32_t module, const char* text) {
  // Protects the indexing of the name and switch tables, which end at these maximums.
  if (level > m_levelMax || module > m_moduleMax) return;
  if (!text) text = "";
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_lock);
  // When logging is disabled no file was ever created, and the console echo below is skipped as
  // well.
  if (!m_pInfoFile || !m_bEnable) return;

  CRtTimeValue now = Now();
  const char* moduleName = ModuleNameFor(module);
  if (m_levelSwitch[level] && m_moduleSwitch[module]) {
    m_pInfoFile->WriteLine(now, m_levelNames[level].c_str(), moduleName, text);
  }
  // Checked after the write, so the line that notices a new day still goes to the old info file,
  // while an error line goes to the new error file.
  if (DateChanged()) {
    CreateFiles(Which::Info);
    CreateFiles(Which::Error);
  }
  if (m_pInfoFile->IsFull()) CreateFiles(Which::Info);
  // Errors depend on the switch of level 0 alone: an error from a switched-off module is missing
  // in the info file but still reaches the error file.
  if (level == LEVEL_ERROR && m_pErrorFile && m_levelSwitch[0]) {
    m_pErrorFile->WriteLine(now, m_levelNames[0].c_str(), moduleName, text);
    if (m_pErrorFile->IsFull()) CreateFiles(Which::Error);
  }
  // The environment is read at the first line that gets here and not again. The echo ignores the
  // level and module switches.
  static const bool echo = ConsoleEchoEnabled();
  if (echo) std::fprintf(stderr, "%lu:%s\n", static_cast<unsigned long>(::pthread_self()), text);
}

void RtLogAssertFailed(const char* file, int line, const char* expression) {
  // Counted before logging, so the count is right even when logging is disabled. The function
  // returns, and execution goes on after a failed assertion.
  ++s_assertFailures;
  char buffer[2048];
  CRtLog::CRtLogRecorder recorder(buffer, sizeof(buffer));
  recorder << file << ":" << line << " Assert failed: " << expression;
  CRtLog::Instance()->TraceString(CRtLog::LEVEL_ERROR, 0, recorder);
}

uint64_t RtGetAssertFailedCount() { return s_assertFailures.load(); }
