/*
 * Gives a test its own folder, environment and clock, so that logging neither touches real files
 * nor depends on the time of day. The constructor enters a fresh folder and points the logger at a
 * clock kept in a file-wide variable; the destructor goes back and deletes the folder. Working
 * directory, environment and clock belong to the whole process, so sandboxes must not overlap.
 */
#include "LogTestSupport.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/network/RtFolders.h"
#include "platform/network/RtLog.h"

namespace {
CRtTimeValue s_now;
CRtTimeValue FakeNow() { return s_now; }
}  // namespace

LogSandbox::LogSandbox() {
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
  char pattern[] = "/tmp/rtlog-XXXXXX";
  m_dir = ::mkdtemp(pattern);
  char cwd[4096];
  m_previousDir = ::getcwd(cwd, sizeof(cwd));
  ::chdir(m_dir.c_str());
  ::setenv("VORNAX_HOME", m_dir.c_str(), 1);
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  SetClock(2026, 3, 14, 10, 0, 0);
  CRtLog::SetTimeSource(&FakeNow);
}

LogSandbox::~LogSandbox() {
  ::chdir(m_previousDir.c_str());
  std::string command = "rm -rf '" + m_dir + "'";
  (void)std::system(command.c_str());
}

void LogSandbox::WriteConfig(const std::string& text) const {
  std::ofstream(m_dir + "/config.ini") << text;
}

void LogSandbox::SetClock(int year, int month, int day, int hour, int minute, int second) {
  tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_hour = hour;
  date.tm_min = minute;
  date.tm_sec = second;
  // timegm reads the fields as UTC whatever the time zone setting.
  s_now = CRtTimeValue(static_cast<int64_t>(::timegm(&date)), 250000);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ListFolder(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* folder = ::opendir(dir.c_str())) {
    while (dirent* entry = ::readdir(folder)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
  }
  // readdir gives no fixed order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string LogFileName(const char* kind, const char* date, int index) {
  return std::string(RtGetProcessName()) + "_" + kind + "_" + date + "_" + std::to_string(::getpid()) + "." +
         std::to_string(index) + ".log";
}
