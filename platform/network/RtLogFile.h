#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/network/RtTimeValue.h"

// One open log file with its line buffer. Every write ends the file with an end marker that
// the next write overwrites; a file that reaches its size limit is closed off as full.
class CRtLogFile {
 public:
  explicit CRtLogFile(const char* path);
  ~CRtLogFile();
  CRtLogFile(const CRtLogFile&) = delete;
  CRtLogFile& operator=(const CRtLogFile&) = delete;

  void Configure(int64_t sizeLimit, int32_t lines, int pid);
  // Stamps and buffers one line; writes the buffer once it holds the configured number of lines.
  void WriteLine(const CRtTimeValue& now, const char* levelName, const char* moduleName, const char* text);
  // Writes out buffered lines with the end marker.
  void FlushBuffer();
  void Close();

  const char* GetPath() const { return m_path; }
  bool IsFull() const { return m_bFull; }
  bool IsConfigured() const { return m_bConfigured; }

  static const char kEndMarker[];
  static const char kEndOfFile[];

  CRtLogFile* m_pNext = nullptr;

 private:
  bool m_bFull = false;
  bool m_bConfigured = false;
  FILE* m_logFile = nullptr;
  char* m_path = nullptr;
  int64_t m_written = 0;
  int64_t m_sizeLimit = 0;
  int32_t m_lines = 1;
  int32_t m_bufSize = 0;
  char* m_buf = nullptr;
  int64_t m_bufPos = 0;
  int64_t m_bufLines = 0;
};
