#pragma once

#include <string>
#include <vector>

// A private working folder that is also the conference home, so that "./config.ini" and the
// log folder of a test are its own, and a wall clock the test sets.
class LogSandbox {
 public:
  LogSandbox();
  ~LogSandbox();

  void WriteConfig(const std::string& text) const;
  std::string LogDir() const { return m_dir + "/tblogs"; }
  const std::string& Dir() const { return m_dir; }

  // Sets the logger's wall clock (UTC) to the given date and time.
  static void SetClock(int year, int month, int day, int hour, int minute, int second);

 private:
  std::string m_dir;
  std::string m_previousDir;
};

std::string ReadWholeFile(const std::string& path);
std::vector<std::string> ListFolder(const std::string& dir);
// The log file name the logger gives this process.
std::string LogFileName(const char* kind, const char* date, int index);
