#pragma once

#include "platform/network/RtMutex.h"

class CRtLogFile;

// Process-wide list of every open log file. At exit it waits a moment for other threads'
// last lines, then writes out and closes every file; the file objects stay allocated so that
// a line logged later by another exit handler is dropped instead of touching freed memory.
class CRtLogFileList {
 public:
  static CRtLogFileList& Instance();

  // The file with that path, or null. Callers hold the list's lock.
  CRtLogFile* Find(const char* path);
  void PushFront(CRtLogFile* file);
  // Unlinks the file; the caller owns it afterwards.
  void Remove(CRtLogFile* file);
  CRtLogFile* Head() { return m_head; }

  CRtMutexThreadRecursive& Lock() { return m_lock; }

 private:
  CRtLogFileList() = default;
  static void CloseAllAtExit();

  CRtMutexThreadRecursive m_lock;
  CRtLogFile* m_head = nullptr;
  int m_count = 0;
  friend struct CRtLogFileListLoader;
};
